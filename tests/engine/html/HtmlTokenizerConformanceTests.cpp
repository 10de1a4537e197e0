// Runs the html5lib tokenizer cases against TOrvelTokenizer. The data folder comes from the
// environment variable KORVANE_TESTDATA; the cases that this tokenizer decides differently on
// purpose are listed, each with its reason, in tokenizer-differences.txt beside this file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Utf8.h"
#include "engine/html/HtmlTokenizer.h"
#include "tests/engine/html/DifferenceList.h"

namespace orvel {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Cases of the suite that differ on purpose: "file<TAB>description<TAB>initial state<TAB>reason".
std::set<std::string> ReadKnownDifferences() {
  std::set<std::string> known;
  for (const auto& fields : ReadDifferenceRows("tokenizer-differences.txt"))
    if (fields.size() >= 4) known.insert(fields[0] + '\t' + fields[1] + '\t' + fields[2]);
  return known;
}

// "\uHHHH" sequences of doubly escaped cases; a lone surrogate comes back as kLoneSurrogate.
constexpr uint32_t kLoneSurrogate = 0xFFFFFFFF;
std::string Unescape(const std::string& text, bool& hadLoneSurrogate) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Requires the four hex digits at i+2 to i+5 to lie inside the text.
    if (text[i] == '\\' && i + 5 < text.size() + 0 && text[i + 1] == 'u') {
      uint32_t unit = static_cast<uint32_t>(std::stoul(text.substr(i + 2, 4), nullptr, 16));
      i += 5;
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 6 < text.size() && text[i + 1] == '\\' && text[i + 2] == 'u') {
        const auto low = static_cast<uint32_t>(std::stoul(text.substr(i + 3, 4), nullptr, 16));
        if (low >= 0xDC00 && low <= 0xDFFF) {
          AppendUtf8CodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
          i += 6;
          continue;
        }
      }
      // A high surrogate without a low one, or a low one on its own, is dropped, and the flag is
      // set so that the caller skips the case.
      if (unit >= 0xD800 && unit <= 0xDFFF) {
        hadLoneSurrogate = true;
        continue;
      }
      AppendUtf8CodePoint(out, unit);
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

// Unescapes strings wherever they occur, including object keys, and passes other values through.
// One flag collects lone surrogates from the whole value.
json UnescapeJson(const json& value, bool& hadLoneSurrogate) {
  if (value.is_string()) return Unescape(value.get<std::string>(), hadLoneSurrogate);
  if (value.is_array()) {
    json out = json::array();
    for (const json& item : value) out.push_back(UnescapeJson(item, hadLoneSurrogate));
    return out;
  }
  if (value.is_object()) {
    json out = json::object();
    for (const auto& [key, item] : value.items())
      out[Unescape(key, hadLoneSurrogate)] = UnescapeJson(item, hadLoneSurrogate);
    return out;
  }
  return value;
}

// The suite's token list for our tokens: adjacent characters coalesced, no end-of-file token.
json Tokenize(const std::string& input, TOrvelTokenizerState state, const std::string& lastStartTag) {
  TOrvelTokenizer tokenizer(input);
  // The state is set before any token is read, so the first token already follows the case's
  // initial state.
  tokenizer.SetState(state);
  if (state == TOrvelTokenizerState::tsCdataSection) tokenizer.SetCdataAllowed(true);
  // An empty name leaves the tokenizer's last start tag unset, so end tags in the text states are
  // never appropriate.
  if (!lastStartTag.empty()) tokenizer.SetLastStartTag(lastStartTag);
  json out = json::array();
  TOrvelToken token;
  // A bounded loop: every call consumes input or ends it, so twice the input length plus a few
  // tokens is more than any correct run needs.
  for (size_t guard = 0; guard < input.size() * 2 + 16; ++guard) {
    tokenizer.NextToken(token);
    switch (token.Kind) {
      case TOrvelTokenKind::tkEndOfFile:
        return out;
      case TOrvelTokenKind::tkCharacter: {
        std::string data = token.Data;
        // A NUL character can arrive with code point 0 and empty Data; it is written as a real NUL
        // byte so that it equals the suite's U+0000.
        if (token.CodePoint == 0 && data.empty()) data.push_back('\0');
        // Consecutive character tokens are merged into one entry, as in the suite's coalesced
        // form.
        if (!out.empty() && out.back()[0] == "Character")
          out.back()[1] = out.back()[1].get<std::string>() + data;
        else
          out.push_back(json::array({"Character", data}));
        break;
      }
      case TOrvelTokenKind::tkComment:
        out.push_back(json::array({"Comment", token.Data}));
        break;
      case TOrvelTokenKind::tkDoctype:
        // The suite's last DOCTYPE field is the correctness flag, the inverse of force-quirks.
        out.push_back(json::array({"DOCTYPE", token.Name, token.PublicId, token.SystemId, !token.ForceQuirks}));
        break;
      case TOrvelTokenKind::tkStartTag: {
        json attributes = json::object();
        // json objects compare by key, so attribute order does not affect the comparison.
        for (const TOrvelHtmlAttribute& attribute : token.Attributes) attributes[attribute.Name] = attribute.Value;
        json tag = json::array({"StartTag", token.Name, attributes});
        // The suite lists the self-closing flag only when it is true.
        if (token.SelfClosing) tag.push_back(true);
        out.push_back(tag);
        break;
      }
      case TOrvelTokenKind::tkEndTag:
        out.push_back(json::array({"EndTag", token.Name}));
        break;
    }
  }
  out.push_back(json::array({"Error", "no end of file"}));
  return out;
}

// The expected list in our form: a missing DOCTYPE name or identifier is the empty string (the
// tokenizer does not tell missing from empty), and adjacent characters are coalesced.
json NormaliseExpected(const json& expected) {
  json out = json::array();
  // Each token is a copy, so filling in empty strings does not change the caller's expected list.
  for (json token : expected) {
    if (token[0] == "DOCTYPE") {
      for (int i = 1; i <= 3; ++i)
        if (token[i].is_null()) token[i] = "";
    }
    // The expected list can split characters across entries; merging them matches Tokenize's
    // coalesced output.
    if (token[0] == "Character" && !out.empty() && out.back()[0] == "Character") {
      out.back()[1] = out.back()[1].get<std::string>() + token[1].get<std::string>();
      continue;
    }
    out.push_back(token);
  }
  return out;
}

// Unknown state names return false, and the caller counts those cases as skipped.
bool StateFromName(const std::string& name, TOrvelTokenizerState& state) {
  static const std::map<std::string, TOrvelTokenizerState> states = {
      {"Data state", TOrvelTokenizerState::tsData},
      {"PLAINTEXT state", TOrvelTokenizerState::tsPlaintext},
      {"RCDATA state", TOrvelTokenizerState::tsRcdata},
      {"RAWTEXT state", TOrvelTokenizerState::tsRawtext},
      {"Script data state", TOrvelTokenizerState::tsScriptData},
      {"CDATA section state", TOrvelTokenizerState::tsCdataSection},
  };
  auto found = states.find(name);
  if (found == states.end()) return false;
  state = found->second;
  return true;
}

TEST(HtmlTokenizerConformance, Html5libTokenizerCases) {
  // getenv returns null when the variable is unset, which would make the string constructor fail,
  // so the null case becomes an empty string.
  const std::string root = std::getenv("KORVANE_TESTDATA") ? std::getenv("KORVANE_TESTDATA") : "";
  const fs::path folder = fs::path(root) / "html5lib" / "tokenizer";
  if (root.empty() || !fs::is_directory(folder))
    GTEST_SKIP() << "KORVANE_TESTDATA does not name a folder with html5lib/tokenizer; conformance not run";

  const std::set<std::string> known = ReadKnownDifferences();
  std::set<std::string> knownSeen;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".test") files.push_back(entry.path());
  // Sorting gives a fixed file order for the printed summary.
  std::sort(files.begin(), files.end());

  int totalPassed = 0;
  int totalFailed = 0;
  for (const fs::path& file : files) {
    const json suite = json::parse(ReadText(file));
    const std::string fileName = file.filename().string();
    int passed = 0, differ = 0, failed = 0, skipped = 0;
    if (!suite.contains("tests")) {
      // xmlViolation.test holds only cases for a tokenizer that coerces its output to XML.
      std::printf("%-30s skipped: no plain tokenizer cases\n", fileName.c_str());
      continue;
    }
    for (const json& test : suite["tests"]) {
      const bool doubleEscaped = test.value("doubleEscaped", false);
      bool loneSurrogate = false;
      std::string input = test["input"].get<std::string>();
      json expected = test["output"];
      if (doubleEscaped) {
        input = Unescape(input, loneSurrogate);
        expected = UnescapeJson(expected, loneSurrogate);
      }
      const std::string description = test["description"].get<std::string>();
      // Cases without initial states run in the Data state only.
      json states = test.value("initialStates", json::array({"Data state"}));
      for (const json& stateName : states) {
        TOrvelTokenizerState state;
        if (loneSurrogate || !StateFromName(stateName.get<std::string>(), state)) {
          // The tokenizer reads UTF-8, which cannot carry a lone surrogate.
          ++skipped;
          continue;
        }
        const json actual = Tokenize(input, state, test.value("lastStartTag", std::string()));
        const json want = NormaliseExpected(expected);
        // Same key form as ReadKnownDifferences builds: file, description and state name.
        const std::string key = fileName + '\t' + description + '\t' + stateName.get<std::string>();
        if (actual == want) {
          ++passed;
          // A listed case that now passes fails the test, which keeps the list of differences
          // accurate.
          if (known.contains(key)) ADD_FAILURE() << "listed as a difference but passes: " << key;
        } else if (known.contains(key)) {
          ++differ;
          knownSeen.insert(key);
        } else {
          ++failed;
          ADD_FAILURE() << fileName << ": " << description << " [" << stateName.get<std::string>()
                        << "]\n  input:    " << json(input).dump() << "\n  expected: " << want.dump()
                        << "\n  actual:   " << actual.dump();
        }
      }
    }
    std::printf("%-30s %5d passed, %3d listed differences, %3d failed, %3d skipped\n", fileName.c_str(), passed, differ,
                failed, skipped);
    totalPassed += passed;
    totalFailed += failed;
  }
  std::printf("total: %d passed, %zu listed differences, %d failed\n", totalPassed, knownSeen.size(), totalFailed);
  // A listed key never seen as a difference fails the test. This covers keys that passed, were
  // skipped or match no case.
  for (const std::string& key : known)
    if (!knownSeen.contains(key)) ADD_FAILURE() << "listed difference not met (stale entry?): " << key;
}

}  // namespace
}  // namespace orvel
