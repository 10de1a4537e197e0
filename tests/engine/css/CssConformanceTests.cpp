// Runs the public CSS parsing test vectors (css-parsing-tests) through our tokenizer, rule parser
// and colour reader, converts the results to the vectors' JSON form and compares. Where our parsing
// deliberately decides differently, css-parsing-differences.json says so: a "rule" rewrites the
// expected output of whole files, a "case" is expected to disagree. Any other disagreement, and a
// listed case that agrees after all, fails. The data folder is the first argument (the
// css-parsing-tests folder or the folder holding it), else KORVANE_TESTDATA.
#include "engine/css/CssParser.h"
#include "engine/css/CssSelector.h"
#include "engine/css/CssTokenizer.h"
#include "engine/css/CssValueReaders.h"
#include "platform/core/Environment.h"
#include "platform/core/Files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace orvel {
namespace {

using nlohmann::json;

// Empty unless main copies a command-line argument into it; DataFolder then falls back to the
// environment value.
std::string g_dataFolderArgument;  // set by main from the command line

// The argument wins over KORVANE_TESTDATA, and a folder that holds css-parsing-tests is stepped
// into. The answer is nullopt unless component_value_list.json is present, which the tests turn
// into a skip rather than a failure.
std::optional<std::string> DataFolder() {
  std::string folder = g_dataFolderArgument;
  if (folder.empty()) folder = platform::GetEnvironmentValue("KORVANE_TESTDATA").value_or("");
  if (folder.empty()) return std::nullopt;
  if (platform::DirectoryExists(folder + "/css-parsing-tests")) folder += "/css-parsing-tests";
  if (!platform::FileExists(folder + "/component_value_list.json")) return std::nullopt;
  return folder;
}

// --- Our results in the vectors' JSON form ---

bool IsDigitByte(char c) { return c >= '0' && c <= '9'; }

// The length of the number at the start of a numeric token's source text, read as the tokenizer does.
size_t NumberTextLength(std::string_view text) {
  // Reads an optional sign and then the integer digits. A fraction counts only when '.' is
  // followed by a digit, and an exponent only when 'e' is followed by a digit or by a sign and a
  // digit. So "1.5e3px" gives 5, while "1em" gives 1 and leaves "em" as the unit.
  size_t i = 0;
  const auto digitAt = [&](size_t at) { return at < text.size() && IsDigitByte(text[at]); };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (digitAt(i)) ++i;
  if (i < text.size() && text[i] == '.' && digitAt(i + 1)) {
    i += 2;
    while (digitAt(i)) ++i;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t digits = 0;
    if (digitAt(i + 1)) {
      // digits holds the index where the exponent's digits start, and 0 means there is no
      // exponent, since a real start is always at least i + 1.
      digits = i + 1;
    } else if (i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-') && digitAt(i + 2)) {
      digits = i + 2;
    }
    if (digits != 0) {
      i = digits;
      while (digitAt(i)) ++i;
    }
  }
  return i;
}

// True when a string or url token's source text lacks its closing character, because the input
// ended first (the vectors mark that with an "eof-in-..." error; our tokenizer reports no errors,
// but the source text tells).
bool EndedByEndOfInput(TOrvelCssToken token) {
  // In a url token the scan starts after "url("; in a string the opening quote is also the closer,
  // and the scan starts after it.
  const std::string_view text = token.Representation();
  char closer = ')';
  size_t i = text.find('(') + 1;
  if (token.Kind() == ctkString) {
    closer = text[0];
    i = 1;
  }
  for (; i < text.size(); ++i) {
    // A backslash skips the next character, so an escaped quote or parenthesis is not taken for
    // the closer.
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == closer) {
      // The closer counts as closing the token only when it is the token's last character.
      return i + 1 != text.size();
    }
  }
  // No closer was found, so the input ended inside the token.
  return true;
}

// An ident "u" that carries a unicode range in its source text.
std::optional<json> UnicodeRangeJson(TOrvelCssToken token) {
  // The ident's source text must start with "u+" or "U+" and be at least three characters long;
  // anything else is an ordinary ident.
  const std::string_view text = token.Representation();
  if (token.Kind() != ctkIdent || text.size() < 3 || (text[0] != 'u' && text[0] != 'U') || text[1] != '+') {
    return std::nullopt;
  }
  const auto hexValue = [](char c) -> int64_t {
    if (IsDigitByte(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  int64_t start = 0, end = 0;
  size_t i = 2;
  bool wildcard = false;
  for (; i < text.size() && i < 17 && (hexValue(text[i]) >= 0 || text[i] == '?'); ++i) {
    wildcard = wildcard || text[i] == '?';
    start = start * 16 + (text[i] == '?' ? 0 : hexValue(text[i]));
    end = end * 16 + (text[i] == '?' ? 15 : hexValue(text[i]));
  }
  // An explicit end after '-' is read only when there was no wildcard; "u+0-7F" gives start 0 and
  // end 0x7F = 127.
  if (!wildcard && i < text.size() && text[i] == '-') {
    end = 0;
    for (++i; i < text.size() && i < 32; ++i) end = end * 16 + hexValue(text[i]);
  }
  return json::array({"unicode-range", start, end});
}

// Declared ahead because TokenJson and ListJson call each other for functions and blocks.
json ListJson(TOrvelCssTokenSpan tokens);

json TokenJson(TOrvelCssToken token) {
  // A number counts as "number" when its source text has '.', 'e' or 'E', and as "integer"
  // otherwise. The value is the token's stored float, and a dimension also gets its unit appended.
  const auto numeric = [&token](const char* kind, std::string_view numberText) {
    const bool real = numberText.find_first_of(".eE") != std::string_view::npos;
    json result = json::array({kind, std::string(numberText), token.Number(), real ? "number" : "integer"});
    if (token.Kind() == ctkDimension) result.push_back(token.Value());
    return result;
  };
  const std::string_view text = token.Representation();
  const std::string value(token.Value());
  switch (token.Kind()) {
    case ctkIdent:
      if (auto range = UnicodeRangeJson(token)) return *range;
      return json::array({"ident", value});
    case ctkAtKeyword:
      return json::array({"at-keyword", value});
    case ctkHash:
      return json::array({"hash", value, token.IsIdHash() ? "id" : "unrestricted"});
    case ctkString:
      return json::array({"string", value});
    case ctkBadString:
      return json::array({"error", "bad-string"});
    case ctkUrl:
      return json::array({"url", value});
    case ctkBadUrl:
      return json::array({"error", "bad-url"});
    case ctkNumber:
      return numeric("number", text);
    case ctkPercentage:
      // A percentage drops its trailing '%', and a dimension keeps only its number text: "12.5px"
      // gives "12.5".
      return numeric("percentage", text.substr(0, text.size() - 1));
    case ctkDimension:
      return numeric("dimension", text.substr(0, NumberTextLength(text)));
    case ctkWhitespace:
      return " ";
    case ctkCdo:
      return "<!--";
    case ctkCdc:
      return "-->";
    // A closing bracket with no opener comes through as its own character kind and is reported in
    // the vectors' error form.
    case ')':
    case ']':
    case '}':
      return json::array({"error", std::string(1, static_cast<char>(token.Kind()))});
    case ctkFunctionValue: {
      json result = json::array({"function", value});
      for (auto& child : ListJson(token.Children())) result.push_back(child);
      return result;
    }
    case ctkParenBlock:
    case ctkBracketBlock:
    case ctkBraceBlock: {
      // Block kinds are stored as -100 minus the opening character, so this gets the character
      // back: a kind of -140 gives 40, which is '('. The label pairs it with its closer, as in
      // "()".
      const char open = static_cast<char>(-100 - token.Kind());
      json result = json::array({std::string{open, ClosingBracketOf(open)}});
      for (auto& child : ListJson(token.Children())) result.push_back(child);
      return result;
    }
    default:
      // Any other single-character delimiter uses its own character as its kind.
      if (token.Kind() > 0 && token.Kind() < 128) return std::string(1, static_cast<char>(token.Kind()));
      return json::array({"unexpected token kind", token.Kind()});
  }
}

json ListJson(TOrvelCssTokenSpan tokens) {
  json result = json::array();
  for (const TOrvelCssToken token : tokens) {
    result.push_back(TokenJson(token));
    // The eof error goes straight after the string or url it belongs to, which is where the
    // vectors place it.
    if ((token.Kind() == ctkString || token.Kind() == ctkUrl) && EndedByEndOfInput(token)) {
      result.push_back(json::array({"error", token.Kind() == ctkString ? "eof-in-string" : "eof-in-url"}));
    }
  }
  return result;
}

json RuleJson(const TOrvelCssRawRule& rule) {
  if (rule.Kind == rrkAtRule) {
    // An at-rule without a block gets null in the block position.
    return json::array({"at-rule", std::string(rule.Name), ListJson(rule.Prelude),
                        rule.Block ? ListJson(rule.Block.Children()) : json()});
  }
  return json::array({"qualified rule", ListJson(rule.Prelude), ListJson(rule.Block.Children())});
}

json RulesJson(const TOrvelCssRawRuleList& rules) {
  json result = json::array();
  for (const auto& rule : rules) result.push_back(RuleJson(*rule));
  return result;
}

json DeclarationJson(const TOrvelCssRawDeclaration& declaration) {
  return json::array({"declaration", declaration.Name, ListJson(declaration.Value), declaration.Important});
}

json Error(const char* what) { return json::array({"error", what}); }

// --- The functions the vectors test, made of our parser's steps ---

json ParseOneComponentValue(TOrvelCssTokenSpan tokens) {
  // Leading and trailing white space is skipped; no value at all gives "empty", and anything after
  // the value gives "extra-input".
  TOrvelCssParser parser(tokens);
  parser.SkipWhitespace();
  if (parser.NextKind() == ctkEof) return Error("empty");
  const TOrvelCssToken value = parser.ConsumeComponentValue();
  parser.SkipWhitespace();
  if (parser.NextKind() != ctkEof) return Error("extra-input");
  // The single value is wrapped in a span so that ListJson can be reused, and its only entry is
  // taken.
  return ListJson(TOrvelCssTokenSpan(value))[0];
}

json ParseOneDeclaration(TOrvelCssTokenSpan tokens) {
  TOrvelCssParser parser(tokens);
  parser.SkipWhitespace();
  if (parser.NextKind() == ctkEof) return Error("empty");
  // A declaration must start with an ident, and ConsumeDeclaration reads from there; an empty name
  // means it could not read one.
  if (parser.NextKind() != ctkIdent) return Error("invalid");
  TOrvelCssRawDeclaration declaration = TOrvelCssParser::ConsumeDeclaration(parser.Remaining());
  if (declaration.Name.empty()) return Error("invalid");
  return DeclarationJson(declaration);
}

json ParseOneRule(TOrvelCssTokenSpan tokens) {
  TOrvelCssParser parser(tokens);
  parser.SkipWhitespace();
  if (parser.NextKind() == ctkEof) return Error("empty");
  // A leading at-keyword selects an at-rule, and anything else a qualified rule; a null rule is
  // reported as "invalid".
  auto rule = parser.NextKind() == ctkAtKeyword ? parser.ConsumeAtRule() : parser.ConsumeQualifiedRule();
  if (!rule) return Error("invalid");
  parser.SkipWhitespace();
  if (parser.NextKind() != ctkEof) return Error("extra-input");
  return RuleJson(*rule);
}

json ParseDeclarationList(TOrvelCssTokenSpan tokens) {
  TOrvelCssRawDeclarationList declarations;
  TOrvelCssRawRuleList rules;
  // Declarations and nested rules come back in two separate lists. All declarations are written
  // first and the rules after them, which is the order the "nested-rules-apart" rewrite gives the
  // expected list.
  ParseCssDeclarations(tokens, declarations, rules);
  json result = json::array();
  for (const auto& declaration : declarations) result.push_back(DeclarationJson(declaration));
  for (const auto& rule : rules) result.push_back(RuleJson(*rule));
  return result;
}

// The colour of a text that holds one component value: [R, G, B, A] as bytes, "currentColor" for
// the marker, null when it is no colour.
json ParseColor(const std::string& text) {
  // Building component values makes a function such as rgb(...) a single token. After white space
  // is trimmed from both ends, anything other than exactly one value gives null.
  const TOrvelCssTokenList tokens = TokenizeCss(text, kCssBuildComponentValues);
  const TOrvelCssTokenSpan value = TrimWhitespaceTokens(tokens);
  TOrvelWebColor color;
  if (value.size() != 1 || !ParseColorToken(value.front(), color)) return json();
  if (color.IsCurrentColor) return "currentColor";
  return json::array({color.R, color.G, color.B, color.A});
}

// The bytes of a vector's byte string: code points U+0000 to U+00FF stand for single bytes.
std::string BytesOf(const std::string& utf8) {
  std::string bytes;
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Only code points up to U+00FF are expected, so each one is a single byte or a two-byte
    // sequence. The lead's low two bits become the byte's top bits and the continuation gives the
    // low six bits: C3 A9 gives 0xC0 | 0x29 = 0xE9.
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      bytes += static_cast<char>(lead);
    } else {
      bytes += static_cast<char>(((lead & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
      ++i;
    }
  }
  return bytes;
}

// Our answer for one input of the file, in the vectors' form.
json ParseAsVectorsDo(const std::string& file, const json& input) {
  if (file == "stylesheet_bytes.json") {
    // The host hands the CSS layer UTF-8 text; the bytes go in as they are.
    return RulesJson(ParseCssRules(TokenizeCss(BytesOf(input.at("css_bytes").get<std::string>())), true));
  }
  // Every colour file goes through ParseColor, matched by the "color3" prefix of its name.
  if (file.starts_with("color3")) return ParseColor(input.get<std::string>());
  TOrvelCssTokenList tokens = TokenizeCss(input.get<std::string>());
  if (file == "component_value_list.json") {
    // This file needs its nested values built in place; the other files keep flat tokens, and the
    // parser nests them as it consumes.
    BuildComponentValues(tokens);
    return ListJson(tokens);
  }
  if (file == "An+B.json") {
    // As an nth pseudo-class reads its argument: the tokens written back as text.
    const TOrvelAnPlusB nth = ParseAnPlusB(SerializeCssTokens(tokens, 0, -1, false));
    // The answer is the pair [A, B], or null when the text is not a valid An+B.
    return nth.Valid ? json::array({nth.A, nth.B}) : json();
  }
  if (file == "one_component_value.json") return ParseOneComponentValue(tokens);
  if (file == "declaration_list.json") return ParseDeclarationList(tokens);
  if (file == "one_declaration.json") return ParseOneDeclaration(tokens);
  if (file == "one_rule.json") return ParseOneRule(tokens);
  if (file == "rule_list.json") return RulesJson(ParseCssRules(tokens, false));
  if (file == "stylesheet.json") return RulesJson(ParseCssRules(tokens, true));
  // Any file not handled above gives null, so it disagrees with every non-null expected output.
  return json();
}

// --- Deliberate differences ---

bool IsInvalidEntry(const json& item) { return item == Error("invalid"); }

void TrimDeclarationValue(json& declaration) {
  // Only values shaped ["declaration", name, value, important] are touched, and " " entries are
  // removed from both ends of the value list.
  if (!declaration.is_array() || declaration.size() != 4 || declaration[0] != "declaration") return;
  json& value = declaration[2];
  while (!value.empty() && value.back() == " ") value.erase(value.size() - 1);
  while (!value.empty() && value.front() == " ") value.erase(0);
}

// A channel or alpha given as a share of 1 (or of 255) as the byte we store: clamped, rounded
// half to even.
json ColorByte(const json& share, double scale) {
  // The share is scaled, clamped to 0..255 and rounded in the default mode, which rounds half to
  // even: 0.5 × 255 = 127.5 becomes 128, and 1.2 × 255 becomes 255.
  return static_cast<int>(std::nearbyint(std::clamp(share.get<double>() * scale, 0.0, 255.0)));
}

// The rewrites of expected outputs that the differences file may name.
const std::map<std::string, void (*)(json&)>& Rewrites() {
  // Each rewrite edits one expected output in place, and the map's keys are the names the
  // differences file uses.
  static const std::map<std::string, void (*)(json&)> rewrites = {
      {"trimmed-declaration-values",
       [](json& expected) {
         // The expected output may be a single declaration or a list of them, so both shapes are
         // trimmed.
         TrimDeclarationValue(expected);
         if (expected.is_array()) {
           for (json& item : expected) TrimDeclarationValue(item);
         }
       }},
      {"invalid-entries-dropped",
       [](json& expected) {
         json kept = json::array();
         for (const json& item : expected) {
           if (!IsInvalidEntry(item)) kept.push_back(item);
         }
         expected = kept;
       }},
      {"nested-rules-apart",
       [](json& expected) {
         json declarations = json::array(), rules = json::array();
         // Declarations keep their relative order, and so do rules, with all declarations placed
         // first, as ParseDeclarationList writes them.
         for (const json& item : expected) (item[0] == "declaration" ? declarations : rules).push_back(item);
         for (const json& rule : rules) declarations.push_back(rule);
         expected = declarations;
       }},
      {"rules-without-encoding", [](json& expected) { expected = json(expected[0]); }},
      {"colors-as-bytes",
       [](json& expected) {
         if (!expected.is_array()) return;
         // Every element, alpha included, is a share of 1 scaled by 255.
         for (json& part : expected) part = ColorByte(part, 255);
       }},
      {"alpha-as-byte",
       [](json& expected) {
         if (!expected.is_array()) return;
         // Channels are already on the 0..255 scale and are only clamped and rounded; only alpha,
         // at index 3, is scaled by 255.
         for (size_t i = 0; i < expected.size(); ++i) expected[i] = ColorByte(expected[i], i == 3 ? 255 : 1);
       }},
  };
  return rewrites;
}

struct TDifferences {
  std::map<std::string, std::vector<std::string>> RewritesByFile;    // rewrite names, in list order
  // The key holds the dumped input JSON, so it matches input.dump() in the test.
  std::map<std::pair<std::string, std::string>, std::string> Cases;  // (file, input as JSON) -> reason
};

const TDifferences& Differences() {
  // Loaded once, on first use, from the source tree. An unknown rewrite name, or a missing key
  // that at() cannot find, throws here, and the first test that needs the list fails.
  static const TDifferences differences = [] {
    TDifferences result;
    const json list =
        json::parse(platform::ReadFileBytes(KORVANE_SOURCE_DIR "/tests/engine/css/css-parsing-differences.json"));
    for (const json& rule : list.at("rules")) {
      const std::string name = rule.at("name").get<std::string>();
      if (Rewrites().count(name) == 0) throw std::runtime_error("unknown rewrite in the differences list: " + name);
      for (const json& file : rule.at("files")) result.RewritesByFile[file.get<std::string>()].push_back(name);
    }
    for (const json& listed : list.at("cases")) {
      result.Cases[{listed.at("file").get<std::string>(), listed.at("input").dump()}] =
          listed.at("reason").get<std::string>();
    }
    return result;
  }();
  return differences;
}

// Numbers agree to single precision, since our tokens store floats.
bool Agrees(const json& expected, const json& actual) {
  // For numbers the tolerance is 1e-6 times the expected magnitude, with a floor of 1e-6 below
  // magnitude 1: an expected 1e6 allows a difference of 1.
  if (expected.is_number() && actual.is_number()) {
    const double e = expected.get<double>(), a = actual.get<double>();
    return std::fabs(e - a) <= 1e-6 * std::max(1.0, std::fabs(e));
  }
  if (expected.is_array() && actual.is_array()) {
    if (expected.size() != actual.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i) {
      if (!Agrees(expected[i], actual[i])) return false;
    }
    return true;
  }
  // Strings, null, booleans and objects must match exactly.
  return expected == actual;
}

// Every file of the vectors, each run through the code that its syntax belongs to.
const std::vector<std::string> kVectorFiles = {"An+B.json",
                                               "color3.json",
                                               "color3_hsl.json",
                                               "color3_keywords.json",
                                               "component_value_list.json",
                                               "one_component_value.json",
                                               "declaration_list.json",
                                               "one_declaration.json",
                                               "one_rule.json",
                                               "rule_list.json",
                                               "stylesheet.json",
                                               "stylesheet_bytes.json"};

json LoadVectors(const std::string& folder, const std::string& file) {
  json vectors = json::parse(platform::ReadFileBytes(folder + "/" + file));
  // The vectors alternate between an input and its expected output, so an odd count cannot be
  // split into pairs.
  if (!vectors.is_array() || vectors.size() % 2 != 0) throw std::runtime_error(file + " is not a list of pairs");
  return vectors;
}

class CssParsingTests : public ::testing::TestWithParam<std::string> {};

TEST_P(CssParsingTests, AgreesExceptForListedDifferences) {
  const std::string& file = GetParam();
  const auto folder = DataFolder();
  // Missing test data skips the test rather than failing it.
  if (!folder) GTEST_SKIP() << "css-parsing-tests not found: give the folder as argument or set KORVANE_TESTDATA";
  const json vectors = LoadVectors(*folder, file);

  const TDifferences& differences = Differences();
  const auto rewrites = differences.RewritesByFile.find(file);
  int agreed = 0, listed = 0, disagreed = 0;
  std::set<std::string> seenInputs;
  for (size_t i = 0; i < vectors.size(); i += 2) {
    const json& input = vectors[i];
    json expected = vectors[i + 1];
    if (rewrites != differences.RewritesByFile.end()) {
      // The rewrites are applied in list order, and only to the expected output; our answer is
      // never changed.
      for (const std::string& name : rewrites->second) Rewrites().at(name)(expected);
    }
    const json actual = ParseAsVectorsDo(file, input);
    const bool agrees = Agrees(expected, actual);
    // The dumped input is recorded so the check after the loop can find listed cases that match no
    // vector.
    seenInputs.insert(input.dump());
    const auto listedCase = differences.Cases.find({file, input.dump()});
    if (listedCase != differences.Cases.end()) {
      // A listed case that now agrees also fails, so the list cannot keep entries that no longer
      // apply.
      if (agrees) {
        ADD_FAILURE() << file << ": the case " << input.dump() << " is listed as a difference (" << listedCase->second
                      << ") but now agrees; take it off the list";
        ++disagreed;
      } else {
        ++listed;
      }
    } else if (agrees) {
      ++agreed;
    } else {
      ADD_FAILURE() << file << " disagrees\n  input:    " << input.dump() << "\n  expected: " << expected.dump()
                    << "\n  actual:   " << actual.dump();
      ++disagreed;
    }
  }
  // A listed case for this file whose input never appeared fails too, for example when a vector's
  // input has changed.
  for (const auto& [key, reason] : differences.Cases) {
    if (key.first == file && seenInputs.count(key.second) == 0) {
      ADD_FAILURE() << file << ": the listed case " << key.second << " is not among the vectors";
    }
  }
  std::cout << file << ": " << agreed << " agree, " << listed << " listed differences, " << disagreed << " disagree\n";
}

INSTANTIATE_TEST_SUITE_P(Files, CssParsingTests, ::testing::ValuesIn(kVectorFiles),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // The test name is the file name up to its first '.', with every
                           // non-alphanumeric byte turned into '_': "An+B.json" becomes "An_B".
                           std::string name = info.param.substr(0, info.param.find('.'));
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// A vector file that the list does not name would be silently left out.
TEST(CssParsingFiles, EveryVectorFileIsRun) {
  const auto folder = DataFolder();
  if (!folder) GTEST_SKIP() << "css-parsing-tests not found: give the folder as argument or set KORVANE_TESTDATA";
  // Every .json file found in the data folder must appear in kVectorFiles.
  for (const auto& entry : std::filesystem::directory_iterator(platform::PathFromUtf8(*folder))) {
    const std::string name = platform::PathToUtf8(entry.path().filename());
    if (entry.path().extension() != ".json") continue;
    EXPECT_TRUE(std::find(kVectorFiles.begin(), kVectorFiles.end(), name) != kVectorFiles.end())
        << name << " is not run";
  }
}

}  // namespace
}  // namespace orvel

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already removed its own flags, so a remaining first argument is taken as
  // the data folder.
  if (argc > 1) orvel::g_dataFolderArgument = argv[1];
  return RUN_ALL_TESTS();
}
