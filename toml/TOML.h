#pragma once
// The few entry points the application uses: value constructors, "parse this file" and "save
// this value to a file".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "toml/TOMLTypes.h"

namespace tomllib {

std::unique_ptr<TTOMLString> TOMLString(std::string text);
std::unique_ptr<TTOMLInteger> TOMLInteger(int64_t value);
std::unique_ptr<TTOMLBoolean> TOMLBoolean(bool value);
std::unique_ptr<TTOMLTable> TOMLTable();

// The root table of the parsed file, owned by the caller; raises what the parser raises.
std::unique_ptr<TTOMLTable> ParseTOMLFile(std::string_view fileName);
// Writes the value to the file; always true, failures are raised (platform::EFileError).
bool SaveTOMLFile(const TTOMLValue& value, std::string_view fileName);

}  // namespace tomllib
