/*
 * Converts between JSON text and nlohmann::json values under one nesting limit. ParseJson refuses
 * containers opened past kMaxJsonDepth while parsing and turns library errors into EJsonError.
 * WriteJsonText walks the value recursively through WriteValue, which hands strings and object
 * names to QuoteJsonString and other scalars to the library's dump. JsonKindName names a value's
 * kind for messages.
 */
#include "platform/json/JsonText.h"

#include "platform/log/Format.h"

namespace platform {

nlohmann::json ParseJson(std::string_view text) {
  // The parser itself keeps its own stack, but every consumer walks the tree recursively: refuse
  // absurd nesting up front so no later step can run out of stack.
  auto limitDepth = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    // Only the start of an array or object counts. The depth passed is the number of containers
    // already open, so the outermost one reports 0, the 201st nested one reports 200 and is
    // refused.
    if ((event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth) {
      throw EJsonError(FormatText("JSON nesting deeper than %d levels", kMaxJsonDepth));
    }
    // Returning true keeps every parsed value in the result.
    return true;
  };
  try {
    // An EJsonError thrown from the callback is not a nlohmann::json::exception, so it passes the
    // catch below unchanged.
    return nlohmann::json::parse(text.begin(), text.end(), limitDepth);
  } catch (const nlohmann::json::exception& error) {
    throw EJsonError(error.what());
  }
}

std::string QuoteJsonString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string_view JsonKindName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return "number";
    case nlohmann::json::value_t::string:
      return "string";
    case nlohmann::json::value_t::array:
      return "array";
    case nlohmann::json::value_t::object:
      return "object";
    default:
      // Every remaining kind, binary among them, is named "binary".
      return "binary";
  }
}

namespace {

// Appends value to out, recursing at depth + 1; the outermost value is at depth 1 and any value
// deeper than kMaxJsonDepth throws, which bounds the recursion. For example {"a":[1,2]} is written
// as { "a" : [1, 2] }.
void WriteValue(const nlohmann::json& value, std::string& out, int depth) {
  if (depth > kMaxJsonDepth) throw EJsonError(FormatText("JSON nesting deeper than %d levels", kMaxJsonDepth));
  switch (value.type()) {
    case nlohmann::json::value_t::object: {
      if (value.empty()) {
        out += "{}";
        return;
      }
      out += "{ ";
      bool first = true;
      for (const auto& [name, member] : value.items()) {
        if (!first) out += ", ";
        first = false;
        out += QuoteJsonString(name);
        out += " : ";
        WriteValue(member, out, depth + 1);
      }
      out += " }";
      return;
    }
    case nlohmann::json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value) {
        if (!first) out += ", ";
        first = false;
        WriteValue(element, out, depth + 1);
      }
      out += ']';
      return;
    }
    case nlohmann::json::value_t::string:
      out += QuoteJsonString(value.get_ref<const std::string&>());
      return;
    default:
      // Scalars: nlohmann's own text (shortest round-trip form for floating-point numbers).
      out += value.dump();
      return;
  }
}

}  // namespace

std::string WriteJsonText(const nlohmann::json& value) {
  std::string out;
  WriteValue(value, out, 1);
  return out;
}

}  // namespace platform
