#pragma once
// JSON text: parsing with a nesting limit, and the program's one-line output format.
//
// Output format: one line of UTF-8, no byte-order mark, no line end; "{ " and " }" around the
// members of an object, " : " between a name and its value, ", " between members and between
// array elements, no blanks inside "[" and "]", "{}" and "[]" when empty. Object members come in
// the order the value holds them (nlohmann::json keeps them in ascending byte order of names).
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// Every failure of the JSON layer: malformed text, too deep nesting, a value that does not fit
// its field.
class EJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Deepest nesting of arrays and objects that ParseJson accepts and WriteJsonText writes.
inline constexpr int kMaxJsonDepth = 200;

// Parses UTF-8 JSON text. Throws EJsonError with the parser's message (line and column) for
// malformed text or invalid UTF-8, and when nesting goes deeper than kMaxJsonDepth.
nlohmann::json ParseJson(std::string_view text);

// The value in the one-line format above. Throws EJsonError past kMaxJsonDepth.
std::string WriteJsonText(const nlohmann::json& value);

// A JSON string literal with quotes: '"', '\' and control characters escaped, everything else
// written as it is.
std::string QuoteJsonString(std::string_view text);

// A short name of the value's kind for messages: "null", "boolean", "number", "string", "array",
// "object".
std::string_view JsonKindName(const nlohmann::json& value);

}  // namespace platform
