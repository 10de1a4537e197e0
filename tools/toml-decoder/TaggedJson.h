#pragma once
// The tagged JSON of the TOML conformance suite: tables are objects, arrays are arrays and every
// scalar is {"type": ..., "value": <text>}.
#include <string>

#include <nlohmann/json.hpp>

#include "toml/TOMLTypes.h"

namespace tomllib {

nlohmann::json ToTaggedJson(const TTOMLValue& value);

// Compares two tagged trees by meaning: integers and floats by value (NaN equals NaN), date-times
// by their text with "T" and "Z" in upper case. On a difference, `where` names the path.
bool SameTaggedJson(const nlohmann::json& expected, const nlohmann::json& actual, std::string& where);

}  // namespace tomllib
