/*
 * Checks ParseJson and WriteJsonText against the one-line output format, name sorting by bytes,
 * refusal of malformed text and the kMaxJsonDepth nesting limit. The limit holds both when parsing
 * and when writing a tree built in code.
 */
#include "platform/json/JsonText.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(JsonText, WritesTheOneLineFormat) {
  struct Case {
    const char* input;
    const char* expected;
  };
  // Empty containers are written without blanks, objects pad their braces and arrays do not. The
  // largest unsigned 64-bit value keeps every digit. Quotes, backslashes, newlines, tabs and
  // control bytes are escaped, while "/" and non-ASCII UTF-8 stay raw.
  const Case cases[] = {
      {R"({})", "{}"},
      {R"([])", "[]"},
      {R"({"b":1,"a":[1,2,{"c":null}],"B":true})", R"({ "B" : true, "a" : [1, 2, { "c" : null }], "b" : 1 })"},
      {R"({"Items":[]})", R"({ "Items" : [] })"},
      {R"([{}, []])", "[{}, []]"},
      {R"({"x":-12.5,"y":18446744073709551615})", R"({ "x" : -12.5, "y" : 18446744073709551615 })"},
      {R"("a\"b\\c\n\t\u0001/é€")", "\"a\\\"b\\\\c\\n\\t\\u0001/é€\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WriteJsonText(ParseJson(c.input)), c.expected) << "input: " << c.input;
  }
}

TEST(JsonText, NamesSortInByteOrder) {
  // Upper case before lower case, shorter prefix first, UTF-8 after ASCII.
  EXPECT_EQ(WriteJsonText(ParseJson(R"({"é":1,"z":2,"Z":3,"Zz":4})")), R"({ "Z" : 3, "Zz" : 4, "z" : 2, "é" : 1 })");
}

TEST(JsonText, RefusesMalformedText) {
  // Trailing text after a complete value and an invalid UTF-8 byte inside a string are refused as
  // well.
  const char* inputs[] = {"", "{", "{\"a\":}", "[1,]", "nul", "{\"a\":1}x", "\"\xff\""};
  for (const char* input : inputs) {
    EXPECT_THROW(ParseJson(input), EJsonError) << "input: " << input;
  }
}

TEST(JsonText, LimitsNesting) {
  // Exactly kMaxJsonDepth nested arrays are accepted; one level more is refused.
  std::string ok(kMaxJsonDepth, '[');
  ok += std::string(kMaxJsonDepth, ']');
  EXPECT_NO_THROW(WriteJsonText(ParseJson(ok)));

  std::string deep(kMaxJsonDepth + 1, '[');
  deep += std::string(kMaxJsonDepth + 1, ']');
  EXPECT_THROW(ParseJson(deep), EJsonError);

  // An unclosed run of 100000 brackets must stop at the depth limit rather than descend that far.
  std::string hostile(100000, '[');
  EXPECT_THROW(ParseJson(hostile), EJsonError);

  nlohmann::json built = nlohmann::json::array();
  // Wrapping an empty array kMaxJsonDepth times gives kMaxJsonDepth + 1 levels, so the writer must
  // refuse a tree the parser never saw.
  for (int i = 0; i < kMaxJsonDepth; ++i) built = nlohmann::json::array({built});
  EXPECT_THROW(WriteJsonText(built), EJsonError);
}

}  // namespace
}  // namespace platform
