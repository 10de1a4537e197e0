/*
 * Checks the TOML lexer and parser through ParseTOML for whole documents and TTOMLLexer for raw
 * token streams. Failures are compared as exact message text, including the position suffix.
 * ParseMessage turns any outcome into a string, so one table of inputs can be checked in a single
 * loop. The value tests read results back through Find and the As* accessors, covering integer
 * limits, float specials, date-time serial values, table construction order and the nesting bound
 * kMaxTOMLNestingDepth.
 */
#include "toml/TOMLParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>

namespace tomllib {
namespace {

// Returns the parser's message, a tagged foreign message, or "<parsed>", which separates a correct
// refusal from success and from an exception of the wrong type; the parsed tree is discarded.
std::string ParseMessage(std::string_view text) {
  // ETOMLParserException is itself caught as a std::exception elsewhere in these tests, so its
  // handler must come first or every parser error would be reported as foreign.
  try {
    ParseTOML(text);
  } catch (const ETOMLParserException& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("<foreign exception> ") + e.what();
  }
  return "<parsed>";
}

// NextToken refills the one TToken on each call, so each push_back keeps a copy before the next
// call. The final ttEOF is pushed too. KeyMode is set before the first token, so the whole text is
// lexed in one mode.
std::vector<TToken> Tokens(std::string_view text, bool keyMode) {
  TTOMLLexer lexer(text);
  lexer.KeyMode = keyMode;
  std::vector<TToken> tokens;
  TToken token;
  do {
    lexer.NextToken(token);
    tokens.push_back(token);
  } while (token.TokenType != ttEOF);
  return tokens;
}

// Renders each token as TypeName(value) followed by a space, so whole streams compare as one
// string and a mismatch prints readably; the end token shows as "ttEOF() ".
std::string Describe(const std::vector<TToken>& tokens) {
  std::string out;
  for (const TToken& t : tokens) out += std::string(TokenTypeName(t.TokenType)) + "(" + t.Value + ") ";
  return out;
}

// The message is compared whole, because only some lexer messages carry a position: the string
// errors in the table have none.
struct TErrorCase {
  const char* input;
  const char* message;
};

// Every message of the lexer and the parser, with its exact position.
const TErrorCase kErrorCases[] = {
    // lexer
    {"# a\fb\n", "Control character in comment at line 1, column 4"},
    {"a = 1 # \x7f\n", "Control character in comment at line 1, column 9"},
    {"a = 1\rb = 2", "Bare carriage return at line 1, column 6"},
    {"\"\"\"a\"\"\" = 1", "Multiline strings are not allowed in keys at line 1, column 1"},
    {"+a = 1", "Unexpected character in bare key: + at line 1, column 1"},
    {"\xEF\xBB\xBF"
     "a = 1",
     "Unexpected character: \xEF at line 1, column 1"},
    {"a = @", "Unexpected character: @ at line 1, column 5"},
    {"a = \"x\ny\"", "Newlines are not allowed in single-line strings"},
    {"a = 'x\ry'", "Newlines are not allowed in single-line strings"},
    {"a = \"x\x01\"", "Unescaped control character in string"},
    {"a = \"\"\"x\x7f\"\"\"", "Unescaped control character in string"},
    {"a = \"\\q\"", "Invalid escape sequence"},
    {"a = \"\"\"x\\ y\"\"\"", "Invalid escape sequence"},
    {"a = \"\\u00", "Unexpected end of input in Unicode escape"},
    {"a = \"\\u00\"", "Invalid Unicode escape sequence"},
    {"a = \"\\uD800\"", "Invalid Unicode code point"},
    {"a = \"\\U00110000\"", "Invalid Unicode code point"},
    // The digits are read in full before the range is checked.
    {"a = \"\\U1100000G\"", "Invalid Unicode escape sequence"},
    {"a = \"\\U1100000", "Unexpected end of input in Unicode escape"},
    {"a = \"\\UFFFFFFFF\"", "Invalid Unicode code point"},
    {"a = \"abc", "Unterminated string"},
    {"a = '''abc''", "Unterminated string"},
    {"a = 0X1F", "Integer base prefixes must be lowercase"},
    {"a = -0x1", "Non-decimal integers cannot have a sign"},
    {"a = 0x1.8p3", "Hexadecimal floating-point values are not supported by TOML"},
    {"a = 012", "Leading zeros are not allowed in decimal integers"},
    {"a = 00.5", "Leading zeros are not allowed in decimal integers"},
    {"a = 1__0", "Invalid number: consecutive underscores"},
    {"a = 1_", "Invalid number: misplaced underscore"},
    {"a = 1e", "Invalid exponent: missing digits"},
    {"a = 1.5_", "Invalid float: misplaced underscore"},
    {"a = +i", "Invalid number: missing digits"},
    {"a = 07:32", "Leading zeros are not allowed in decimal integers"},
    // parser
    {"a = 1 b = 2", "Key-value pair must end at line 1, column 8"},
    {"a = 1\na = 2", "Duplicate key \"a\" found"},
    {"[a]\nx = 1\n[b]\n[a]\nx = 2", "Duplicate key \"x\" found"},
    {"a.b = 1\na = 2", "Duplicate key \"a\" found"},
    {"a = 1\na.b = 2", "Key \"a\" cannot be extended with a dotted key"},
    {"a = []\n[a.b]", "Array a is empty at line 2, column 6"},
    {"a = 1\n[a.b]", "Key a is not a table or array of tables at line 2, column 6"},
    {"a = 1\n[a]", "Key a is not a table at line 2, column 4"},
    {"a = 1\n[[a]]", "Key a is not an array at line 2, column 6"},
    {"[a] b", "Table header must end at line 1, column 6"},
    {"[a", "Expected token type ttRBracket but got ttEOF at line 1, column 3"},
    {"a = [1 2]", "Expected token type ttRBracket but got ttInteger at line 1, column 9"},
    {"a = {x = 1,}", "Expected string or identifier but got ttRBrace at line 1, column 13"},
    {"a = {x = 1,\ny = 2}", "Expected string or identifier but got ttNewLine at line 2, column 1"},
    {"a = {x = 1\n}", "Expected token type ttRBrace but got ttNewLine at line 2, column 1"},
    {"a =\n", "Unexpected token type: ttNewLine at line 2, column 1"},
    {"= 1", "Unexpected token type: ttEqual at line 1, column 2"},
    {"a = yes", "Unexpected identifier: yes at line 1, column 8"},
    {"a = True", "Unexpected identifier: True at line 1, column 9"},
    {"a = Inf", "Unexpected identifier: Inf at line 1, column 8"},
    {"a = 9223372036854775808", "Invalid integer value: 9223372036854775808 at line 1, column 24"},
    {"a = -9223372036854775809", "Invalid integer value: 9223372036854775809 at line 1, column 25"},
    {"a = 0x8000_0000_0000_0000", "Invalid integer value: 0x8000000000000000 at line 1, column 26"},
    {"a = 1e400", "Invalid float value: 1e400 at line 1, column 10"},
    {"a = -1_0e4_00", "Invalid float value: -10e400 at line 1, column 14"},
    // date-times: one wrapper message, lower-case "datetime", around the inner failure
    {"a = 1979-05-27T07:32:00+24:00", "Error parsing datetime: Datetime offset is out of range at line 1, column 30"},
    {"a = 1979-05-27T07:32:00-07:60", "Error parsing datetime: Datetime offset is out of range at line 1, column 30"},
    {"a = 2023-02-29", "Error parsing datetime: 2023-2-29 is not a valid date at line 1, column 15"},
    {"a = 0000-01-01", "Error parsing datetime: 0-1-1 is not a valid date at line 1, column 15"},
    {"a = 2023-13-01", "Error parsing datetime: 2023-13-1 is not a valid date at line 1, column 15"},
    {"a = 24:00:00", "Error parsing datetime: 24:0:0.0 is not a valid time of day at line 1, column 13"},
    {"a = 1979-05-27T07:32:60.5",
     "Error parsing datetime: 7:32:60.500 is not a valid time of day at line 1, column 26"},
};

// Whole-text comparison catches wording changes and off-by-one columns. For example, in "a = 1 b =
// 2" the b sits at column 7 and the error reports column 8, the byte after it.
TEST(TOMLParser, ReportsEveryFaultWithItsExactMessage) {
  for (const TErrorCase& c : kErrorCases) {
    EXPECT_EQ(ParseMessage(c.input), c.message) << "input: " << c.input;
  }
}

// Blank lines, CRLF, comments and bare whitespace add no entries, yet a root table is still
// returned, so Count can be called on it.
TEST(TOMLParser, EmptyOrCommentOnlyTextGivesAnEmptyRoot) {
  for (const char* text : {"", "\n\n", "# only a comment\r\n\n  # another\n", "  \t"}) {
    auto root = ParseTOML(text);
    EXPECT_EQ(root->Count(), 0) << "input: " << text;
  }
}

// LF and CRLF text must give identical streams, so a CRLF is one ttNewLine. In key mode, digits,
// signs and exponents stay identifiers. In value mode "1." splits into ttInteger(1) and ttDot, and
// only lowercase inf and nan are floats.
TEST(TOMLLexer, LineEndsAndKeyModeWords) {
  auto lf = Tokens("a = 1\nb = 2\n", true);
  auto crlf = Tokens("a = 1\r\nb = 2\r\n", true);
  ASSERT_EQ(Describe(lf), Describe(crlf));
  EXPECT_EQ(Describe(Tokens("1234 -x 1e5", true)), "ttIdentifier(1234) ttIdentifier(-x) ttIdentifier(1e5) ttEOF() ");
  EXPECT_EQ(Describe(Tokens("0x1F 0o17 0b101 1_000 1. +inf nan Inf", false)),
            "ttInteger(0x1F) ttInteger(0o17) ttInteger(0b101) ttInteger(1_000) ttInteger(1) ttDot(.) ttFloat(+inf) "
            "ttFloat(nan) ttIdentifier(Inf) ttEOF() ");
  EXPECT_EQ(
      Describe(Tokens("1979-05-27T07:32:00Z 1979-05-27 07:32:00.999999-07:00 1979-05-27 07:32:00 07:32:00.5", false)),
      "ttDateTime(1979-05-27T07:32:00Z) ttDateTime(1979-05-27 07:32:00.999999-07:00) "
      "ttDateTime(1979-05-27 07:32:00) ttDateTime(07:32:00.5) ttEOF() ");
  // A date followed by a space and a comment stays one token with no trailing space, instead of
  // the space starting a time part.
  EXPECT_EQ(Describe(Tokens("1979-05-27 # a date alone", false)), "ttDateTime(1979-05-27) ttEOF() ");
  // Positions are those of the byte after the token.
  auto tokens = Tokens("ab = 'x'\n", true);
  EXPECT_EQ(tokens[0].Column, 3);
  EXPECT_EQ(tokens[3].TokenType, ttNewLine);
  EXPECT_EQ(tokens[3].Line, 2);
  EXPECT_EQ(tokens[3].Column, 1);
}

TEST(TOMLParser, ReadsStrings) {
  struct Case {
    const char* input;
    std::string expected;
  } cases[] = {
      {"a = \"\"\"\nx\"\"\"", "x"},
      {"a = \"\"\"\r\nx\"\"\"", "x"},
      {"a = \"\"\"one \\\n    two \\\r\n\t three\"\"\"", "one two three"},
      {"a = \"\"\"x\"\"\"\"", "<refused>"},  // the fourth quote starts a new token
      {"a = \"\"\"x\ry\"\"\"", "x\ry"},
      {"a = \"\\u00E9\"", "\xC3\xA9"},
      {"a = \"\\U0001F600\"", "\xF0\x9F\x98\x80"},
      {"a = \"\\u0000\"", std::string(1, '\0')},
      {"a = 'C:\\path'", "C:\\path"},
      {"a = \"\\b\\t\\n\\f\\r\\\"\\\\\"", "\b\t\n\f\r\"\\"},
      {"a = '''it's'''", "it's"},
      {"a = \"\xFF\xFE\"", "\xFF\xFE"},  // bytes pass unvalidated
  };
  for (const Case& c : cases) {
    std::string actual;
    try {
      actual = ParseTOML(c.input)->Find("a")->AsString();
    } catch (const ETOMLParserException&) {
      actual = "<refused>";
    }
    EXPECT_EQ(actual, c.expected) << "input: " << c.input;
  }
}

// Both int64 limits must parse, including -9223372036854775808, whose magnitude alone does not
// fit; the error table refuses one past each limit.
TEST(TOMLParser, ReadsNumbers) {
  auto root = ParseTOML(
      "max = 9223372036854775807\nmin = -9223372036854775808\nhex = 0x7FFF_FFFF_FFFF_FFFF\noct = 0o17\n"
      "bin = 0b101\nplus = +17\nzero = -0\nf = 6.626e-34\ng = -1_000.5\nh = 1E2\npinf = +inf\nninf = -inf\n"
      "nan = nan\nnnan = -nan\ntiny = 1e-400\nntiny = -1e-400\n");
  EXPECT_EQ(root->Find("max")->AsInteger(), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(root->Find("min")->AsInteger(), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(root->Find("hex")->AsInteger(), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(root->Find("oct")->AsInteger(), 15);
  EXPECT_EQ(root->Find("bin")->AsInteger(), 5);
  EXPECT_EQ(root->Find("plus")->AsInteger(), 17);
  EXPECT_EQ(root->Find("zero")->AsInteger(), 0);
  EXPECT_EQ(root->Find("f")->AsFloat(), 6.626e-34);
  EXPECT_EQ(root->Find("g")->AsFloat(), -1000.5);
  EXPECT_EQ(root->Find("h")->AsFloat(), 100.0);
  EXPECT_EQ(root->Find("pinf")->AsFloat(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(root->Find("ninf")->AsFloat(), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(root->Find("nan")->AsFloat()));
  EXPECT_TRUE(std::isnan(root->Find("nnan")->AsFloat()));
  EXPECT_FALSE(std::signbit(root->Find("nnan")->AsFloat())) << "-nan is the same NaN as nan";
  // Too small for a double rounds to zero, keeping the sign; too large is refused (see the error table).
  EXPECT_EQ(root->Find("tiny")->AsFloat(), 0.0);
  // -1e-400 underflows to a zero with the sign bit set. EXPECT_EQ cannot tell -0.0 from 0.0, hence
  // the signbit check.
  EXPECT_TRUE(std::signbit(root->Find("ntiny")->AsFloat()));
}

// Both the C++ global locale and the C locale are switched to a decimal-comma locale around one
// parse. They are restored before asserting, so a failed expectation cannot leave the process in
// that locale. The C locale is reset to "C", not to its earlier value.
TEST(TOMLParser, ReadsFloatsWhateverTheLocale) {
  // A decimal comma locale must not change how "1.5" is read.
  std::locale previous;
  try {
    previous = std::locale::global(std::locale("de_DE.UTF-8"));
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  }
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  double value = ParseTOML("a = 1.5")->Find("a")->AsFloat();
  std::locale::global(previous);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(value, 1.5);
}

// AsDateTime counts days from 1899-12-30 with the time as a fraction of a day: 1979-05-27 is day
// 29002 and 07:32 adds 452/1440. Before the epoch the fraction extends away from zero, so
// 1899-12-29T06:00 is -1 - 0.25 = -1.25. Seconds are cut to milliseconds, so .123999 gives 123 ms.
// The 2024 leap day is accepted while 2023-02-29 is refused. Text keeps the literal exactly,
// including lowercase t and z.
TEST(TOMLParser, ReadsDateTimes) {
  struct Case {
    const char* literal;
    TTOMLDateTimeKind kind;
    double value;
  } cases[] = {
      // The offset is validated but not applied.
      {"1979-05-27T07:32:00-07:00", dkOffsetDateTime, 29002 + (7 * 60 + 32) / 1440.0},
      {"1979-05-27 07:32:00z", dkOffsetDateTime, 29002 + (7 * 60 + 32) / 1440.0},
      {"1979-05-27t07:32:00", dkLocalDateTime, 29002 + (7 * 60 + 32) / 1440.0},
      {"1899-12-30", dkLocalDate, 0},
      {"1899-12-29T06:00:00", dkLocalDateTime, -1.25},
      {"07:32:00.1", dkLocalTime, ((7 * 60 + 32) * 60 * 1000.0 + 100) / 86400000.0},
      {"07:32:00.123999", dkLocalTime, ((7 * 60 + 32) * 60 * 1000.0 + 123) / 86400000.0},
      {"2024-02-29", dkLocalDate, 45351},
  };
  for (const Case& c : cases) {
    auto root = ParseTOML(std::string("a = ") + c.literal);
    auto& value = static_cast<TTOMLDateTime&>(*root->Find("a"));
    EXPECT_EQ(value.DateTimeKind, c.kind) << c.literal;
    EXPECT_NEAR(value.AsDateTime(), c.value, 1e-9) << c.literal;
    EXPECT_EQ(value.Text, c.literal);
  }
}

TEST(TOMLParser, BuildsTablesAsWritten) {
  auto root = ParseTOML(
      "top = 1\n"
      "[a]\nx = 1\n[b]\n[a]\ny = 2\n"  // reopened
      "[[fruit]]\nname = 'apple'\n[fruit.x]\nk = 1\n[[fruit]]\nname = 'banana'\n[fruit.x]\nk = 2\n"
      "[c]\nd.e = 1\nd.f = 2\n"
      "arr = [\n  1, # one\n  'two',\n  3.0,\n]\n"
      "empty = {}\n"
      "inline = { p = { q = true }, 'r s' = [ ] }\n");
  // The second [a] reopens the first table, so it holds both x and y.
  EXPECT_EQ(root->Find("a")->AsTable().Count(), 2);
  const TTOMLArray& fruit = root->Find("fruit")->AsArray();
  ASSERT_EQ(fruit.Count(), 2);
  EXPECT_EQ(fruit.GetItem(1).AsTable().Find("name")->AsString(), "banana");
  // Each [fruit.x] attaches to the most recent [[fruit]] element, so the two elements get k = 1
  // and k = 2.
  EXPECT_EQ(fruit.GetItem(1).AsTable().Find("x")->AsTable().Find("k")->AsInteger(), 2);
  EXPECT_EQ(fruit.GetItem(0).AsTable().Find("x")->AsTable().Find("k")->AsInteger(), 1);
  // A header's table stays current until the next header, so arr, empty and inline all land in c.
  // The dotted keys d.e and d.f share one table d.
  const TTOMLTable& c = root->Find("c")->AsTable();
  EXPECT_EQ(c.Find("d")->AsTable().Count(), 2);
  const TTOMLArray& arr = c.Find("arr")->AsArray();
  ASSERT_EQ(arr.Count(), 3);
  EXPECT_EQ(arr.GetItem(1).AsString(), "two");
  EXPECT_EQ(arr.GetItem(2).Kind, vkFloat);
  EXPECT_EQ(c.Find("empty")->AsTable().Count(), 0);
  EXPECT_TRUE(c.Find("inline")->AsTable().Find("p")->AsTable().Find("q")->AsBoolean());
  // Root keys come out in order of first appearance, with a listed once even though it is
  // reopened.
  std::vector<std::string> order;
  for (const auto& pair : root->Items()) order.push_back(pair.first);
  EXPECT_EQ(order, (std::vector<std::string>{"top", "a", "b", "fruit", "c"}));
}

// Builds "a = ", then depth opening fragments, a 1, then depth closings. kMaxTOMLNestingDepth - 1
// levels parse. One level past the limit, and 100000 levels, must both stop with the depth message
// rather than recursing further. The literal 300 in the expected text ties the message to that
// constant.
TEST(TOMLParser, BoundsNesting) {
  auto nested = [](int depth, const char* open, const char* close) {
    std::string text = "a = ";
    for (int i = 0; i < depth; ++i) text += open;
    text += "1";
    for (int i = 0; i < depth; ++i) text += close;
    return text;
  };
  EXPECT_EQ(ParseMessage(nested(kMaxTOMLNestingDepth - 1, "[", "]")), "<parsed>");
  EXPECT_EQ(ParseMessage(nested(kMaxTOMLNestingDepth - 1, "{b=", "}")), "<parsed>");
  for (int depth : {kMaxTOMLNestingDepth + 1, 100000}) {
    for (auto [open, close] : {std::pair{"[", "]"}, std::pair{"{b=", "}"}, std::pair{"[{b=", "}]"}}) {
      std::string message = ParseMessage(nested(depth, open, close));
      // rfind from position 0 can only match at the start, so this is a starts-with test and
      // leaves the reported column free.
      EXPECT_EQ(message.rfind("Nesting deeper than 300 levels at line 1, column ", 0), 0u)
          << "depth " << depth << " of " << open << ": " << message;
    }
  }
  // Each part of a dotted key opens one more table. The 100001-part key must therefore hit the
  // same limit in a pair, a table header and an array-of-tables header.
  std::string dotted = "a";
  for (int i = 0; i < 100000; ++i) dotted += ".a";
  EXPECT_NE(ParseMessage(dotted + " = 1").find("Nesting deeper"), std::string::npos);
  EXPECT_NE(ParseMessage("[" + dotted + "]").find("Nesting deeper"), std::string::npos);
  EXPECT_NE(ParseMessage("[[" + dotted + "]]").find("Nesting deeper"), std::string::npos);
}

}  // namespace
}  // namespace tomllib
