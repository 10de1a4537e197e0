// Runs the html5lib encoding prescan cases against PrescanCharset and CharsetToCodePage. The data
// folder comes from the environment variable KORVANE_TESTDATA; the cases that the decoder's smaller
// label table decides differently on purpose are listed, each with its reason, in
// encoding-differences.txt beside this file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/StrUtils.h"
#include "engine/html/Encoding.h"
#include "tests/engine/html/DifferenceList.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kUtf8 = 65001;

struct EncodingCase {
  int index;  // 1-based within its file
  std::string data;
  std::string encoding;
};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The "#data" / "#encoding" blocks of one file; the data keeps its inner line breaks.
std::vector<EncodingCase> ReadCases(const std::string& text) {
  std::vector<EncodingCase> cases;
  std::istringstream lines(text);
  std::string line;
  enum class Section { None, Data, Encoding } section = Section::None;
  while (std::getline(lines, line)) {
    if (line == "#data") {
      cases.push_back({static_cast<int>(cases.size()) + 1, "", ""});
      section = Section::Data;
    } else if (line == "#encoding") {
      if (!cases.empty() && !cases.back().data.empty()) cases.back().data.pop_back();  // the last line break
      section = Section::Encoding;
    } else if (section == Section::Data) {
      cases.back().data += line + "\n";
    } else if (section == Section::Encoding && !line.empty() && cases.back().encoding.empty()) {
      cases.back().encoding = line;
    }
  }
  return cases;
}

// The Windows code page of each encoding the cases expect, by its standard name.
std::uint32_t ExpectedCodePage(const std::string& encoding) {
  static const std::map<std::string, std::uint32_t> kCodePages = {
      {"windows-1252", 1252}, {"iso-8859-2", 28592},  {"utf-8", kUtf8},  {"euc-jp", 20932},
      {"windows-1250", 1250}, {"windows-1251", 1251}, {"koi8-r", 20866}, {"shift_jis", 932},
  };
  auto found = kCodePages.find(AsciiLowerCase(encoding));
  return found == kCodePages.end() ? 0 : found->second;
}

// What the decoder reads a case's bytes as: a UTF-8 byte-order mark first; then the prescan's
// label through the decoder's table. No declaration on these ASCII pages ends in the fallback
// code page, 1252, which is also the suite's default; a label that maps to no code page leaves
// the bytes as they are, that is UTF-8.
std::uint32_t DecoderCodePage(const std::string& data, const std::string& label) {
  if (data.rfind("\xEF\xBB\xBF", 0) == 0) return kUtf8;
  if (label.empty()) return 1252;
  const std::uint16_t codePage = CharsetToCodePage(label);
  return codePage == 0 ? kUtf8 : codePage;
}

// The code page the encoding standard gives a label the prescan found, for the labels of this
// suite: white space around it trimmed, ISO-8859-1 read as windows-1252, and a label naming no
// encoding ignored (which leaves the suite's default when no later declaration follows).
std::uint32_t StandardCodePage(const std::string& label) {
  static const std::map<std::string, std::uint32_t> kLabels = {
      {"iso-8859-2", 28592}, {"iso8859-2", 28592}, {"latin2", 28592},      {"iso-8859-1", 1252},
      {"iso8859-1", 1252},   {"latin1", 1252},     {"windows-1252", 1252}, {"utf-8", kUtf8},
      {"utf8", kUtf8},       {"euc-jp", 20932},    {"utf-16", kUtf8},      {"utf-16le", kUtf8},
  };
  auto found = kLabels.find(TrimChars(AsciiLowerCase(label), kHtmlWhitespace));
  return found == kLabels.end() ? 1252 : found->second;
}

// Cases decided differently on purpose: "file<TAB>case number<TAB>kind<TAB>reason". Kind "label"
// means the prescan found the declared label but the decoder's smaller label table reads it
// otherwise; kind "prescan" means the prescan itself finds another label or none.
std::map<std::string, std::string> ReadKnownDifferences() {
  std::map<std::string, std::string> known;
  for (const auto& fields : ReadDifferenceRows("encoding-differences.txt"))
    if (fields.size() >= 3) known[fields[0] + '\t' + fields[1]] = fields[2];
  return known;
}

TEST(EncodingConformance, Html5libPrescanCases) {
  const char* root = std::getenv("KORVANE_TESTDATA");
  if (root == nullptr || !fs::is_directory(fs::path(root) / "html5lib/encoding")) {
    GTEST_SKIP() << "KORVANE_TESTDATA does not name a folder with html5lib/encoding";
  }
  const std::map<std::string, std::string> known = ReadKnownDifferences();
  std::vector<fs::path> files;
  // The cases under scripted/ need a script engine and chardet/ holds no prescan cases.
  for (const auto& entry : fs::directory_iterator(fs::path(root) / "html5lib/encoding")) {
    if (entry.is_regular_file() && entry.path().extension() == ".dat") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const fs::path& path : files) {
    const std::string file = path.filename().string();
    int passed = 0, listed = 0;
    const std::vector<EncodingCase> cases = ReadCases(ReadBytes(path));
    for (const EncodingCase& c : cases) {
      const std::uint32_t expected = ExpectedCodePage(c.encoding);
      ASSERT_NE(expected, 0u) << file << " case " << c.index << ": no code page for " << c.encoding;
      const std::string label = PrescanCharset(c.data);
      const std::uint32_t actual = DecoderCodePage(c.data, label);
      const auto listing = known.find(file + '\t' + std::to_string(c.index));
      const std::string where = file + " case " + std::to_string(c.index);
      if (actual == expected) {
        ++passed;
        EXPECT_TRUE(listing == known.end()) << where << " is listed as a difference but passes";
      } else if (listing != known.end()) {
        ++listed;
        // A table difference must come with a prescan that found the right declaration.
        if (listing->second == "label") {
          EXPECT_EQ(StandardCodePage(label), expected) << where << ": label \"" << label << "\"";
        }
      } else {
        ADD_FAILURE() << where << "\n  data: " << c.data.substr(0, 300) << "\n  expected: " << c.encoding << " ("
                      << expected << ")\n  actual: label \"" << label << "\" read as " << actual;
      }
    }
    std::printf("%s: %d of %zu cases pass, %d listed differences\n", file.c_str(), passed, cases.size(), listed);
  }
}

}  // namespace
}  // namespace orvel
