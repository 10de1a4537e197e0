/*
 * Tests two parts of font loading: turning an @font-face declaration block into a family, weight,
 * italic flag and url sources, and reading the family name out of raw TrueType data. DumpFontFace
 * flattens a parsed entry into one string so that the parameterized cases compare text. For the
 * binary reader, MakeFont assembles a small font from name records and Utf16Be encodes Windows
 * strings. NameOfPrefix hands the reader a buffer that ends exactly at the cut. Truncated, patched
 * and real files from kDejaVuFolder check that the reader gives the name or an empty string.
 */
#include "engine/css/FontFace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orvel {
namespace {

// "family|weight|italic|url (format), url (format)", or "none" when the rule gives no entry.
std::string DumpFontFace(const std::string& block) {
  // The block is tokenized into component values for the rule parser, and the fixed base is passed
  // along with it.
  const auto entry = ParseFontFaceRule(TokenizeCss(block, kCssBuildComponentValues), "http://x/css/");
  // No entry means the rule lacked a family or a usable url source.
  if (!entry) return "none";
  std::string text = entry->Family + "|" + std::to_string(entry->Weight) + "|" + (entry->Italic ? "italic" : "normal");
  for (size_t i = 0; i < entry->Sources.size(); ++i) {
    // The first source follows a "|" and later ones a ", ", matching the expected strings.
    text += (i == 0 ? "|" : ", ") + entry->Sources[i].Url + " (" + entry->Sources[i].Format + ")";
  }
  // Every entry keeps the base it was parsed against.
  EXPECT_EQ(entry->BaseUrl, "http://x/css/");
  return text;
}

struct TFontFaceCase {
  std::string Block;
  std::string Entry;
};

// Each TFontFaceCase runs as its own test and prints its block on failure.
class FontFaceRules : public ::testing::TestWithParam<TFontFaceCase> {};

TEST_P(FontFaceRules, Parse) { EXPECT_EQ(DumpFontFace(GetParam().Block), GetParam().Entry) << GetParam().Block; }

// Format names are lowercased ("TrueType" to "truetype"), local() sources are skipped, and weight
// keywords ignore case. Out-of-range weights (0, 1001, 1e9) fall back to 400. Fractional weights
// round to the nearest integer, with ties going to the even neighbour, so 450.5 gives 450 and
// 451.5 gives 452. Of "100 900" only the first value is kept, and oblique counts as italic.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontFaceRules,
    ::testing::Values(
        TFontFaceCase{"font-family: X; src: url(a.ttf)", "X|400|normal|a.ttf ()"},
        TFontFaceCase{"font-family: X; src: url(\"a.ttf\") format('TrueType')", "X|400|normal|a.ttf (truetype)"},
        TFontFaceCase{"src: url(a.woff2) format(\"woff2\"), local(A), url(b.ttf); font-family: 'X'",
                      "X|400|normal|a.woff2 (woff2), b.ttf ()"},
        // No family, or no url source: no entry.
        TFontFaceCase{"font-family: X; src: local(Foo)", "none"}, TFontFaceCase{"src: url(a.ttf)", "none"},
        TFontFaceCase{"font-family: ''; src: url(a.ttf)", "none"},
        // An empty url is no source (it would load the style sheet itself as a font).
        TFontFaceCase{"font-family: X; src: url( \"a.ttf\")", "none"},
        TFontFaceCase{"font-family: X; src: url()", "none"},
        TFontFaceCase{"font-family: X; src: url(''), url(b.ttf)", "X|400|normal|b.ttf ()"},
        // A later descriptor replaces an earlier one.
        TFontFaceCase{"font-family: X; src: url(a.ttf); src: url(b.ttf); font-family: Y", "Y|400|normal|b.ttf ()"},
        // Only the first token of the family counts.
        TFontFaceCase{"font-family: Open Sans; src: url(a)", "Open|400|normal|a ()"},
        TFontFaceCase{"font-family: \"Open Sans\"; src: url(a)", "Open Sans|400|normal|a ()"},
        // Weights and styles.
        TFontFaceCase{"font-family: X; src: url(a); font-weight: BOLD; font-style: Italic", "X|700|italic|a ()"},
        TFontFaceCase{"font-family: X; src: url(a); font-weight: bold; font-weight: normal", "X|400|normal|a ()"},
        TFontFaceCase{"font-family: X; src: url(a); font-weight: 1000; font-style: oblique 10deg",
                      "X|1000|italic|a ()"},
        TFontFaceCase{"font-family: X; src: url(a); font-weight: 1001", "X|400|normal|a ()"},
        TFontFaceCase{"font-family: X; src: url(a); font-weight: 0", "X|400|normal|a ()"},
        TFontFaceCase{"font-family: X; src: url(a); font-weight: 450.5", "X|450|normal|a ()"},
        TFontFaceCase{"font-family: X; src: url(a); font-weight: 451.5", "X|452|normal|a ()"},
        TFontFaceCase{"font-family: X; src: url(a); font-weight: 100 900", "X|100|normal|a ()"},
        TFontFaceCase{"font-family: X; src: url(a); font-weight: 1e9", "X|400|normal|a ()"},
        TFontFaceCase{"font-family: X; src: url(a); font-style: italic; font-style: normal", "X|400|normal|a ()"}));

// Only the same quote at both ends is removed, and only one such pair: mismatched quotes or a lone
// quote come back unchanged, and inner quotes survive.
TEST(FontFace, StripQuotesRemovesOneMatchingPair) {
  EXPECT_EQ(StripQuotes("\"a b\""), "a b");
  EXPECT_EQ(StripQuotes("'a'"), "a");
  EXPECT_EQ(StripQuotes("''"), "");
  EXPECT_EQ(StripQuotes("'a\""), "'a\"");
  EXPECT_EQ(StripQuotes("\""), "\"");
  EXPECT_EQ(StripQuotes("\"'a'\""), "'a'");
}

// --- Family names in font data ---

void Put16(std::vector<uint8_t>& bytes, uint32_t value) {
  // Writes the low 16 bits of value high byte first, the big-endian order of TrueType data.
  bytes.push_back(static_cast<uint8_t>(value >> 8));
  bytes.push_back(static_cast<uint8_t>(value));
}

void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
  // High half first, so 0x00010000 is written as the bytes 00 01 00 00.
  Put16(bytes, value >> 16);
  Put16(bytes, value);
}

// One entry of the name table: platform and encoding ids, the name id (1 for the family records
// these tests expect back; 2 appears only in records that must be skipped) and the raw string
// bytes.
struct TNameRecord {
  uint16_t Platform;
  uint16_t Encoding;
  uint16_t NameId;
  std::string Bytes;
};

// Font data with a table directory of "head" (empty) and "name", and the name table holding the
// records.
std::vector<uint8_t> MakeFont(const std::vector<TNameRecord>& records) {
  // Offset table: the version, a table count of 2, then the three 16-bit search fields, all zero.
  std::vector<uint8_t> font;
  Put32(font, 0x00010000);
  Put16(font, 2);  // tables
  Put16(font, 0);
  Put16(font, 0);
  Put16(font, 0);
  // The name table starts after the 12-byte header and two 16-byte directory records: 12 + 2 * 16
  // = 44.
  const uint32_t nameOffset = 12 + 2 * 16;
  // Each directory record holds tag, checksum, offset and length; only "name" gets a real offset,
  // and every length is zero.
  for (const char* tag : {"head", "name"}) {
    font.insert(font.end(), tag, tag + 4);
    Put32(font, 0);
    Put32(font, tag[0] == 'n' ? nameOffset : 0);
    Put32(font, 0);
  }
  // Name table header: format 0, the record count and the storage offset, counted from the table
  // start past the 6-byte header and 12 bytes per record, so with one record it is 18.
  Put16(font, 0);
  Put16(font, static_cast<uint32_t>(records.size()));
  Put16(font, static_cast<uint32_t>(6 + 12 * records.size()));
  std::string storage;
  // Each record's offset is the storage length before its bytes are appended, so the strings lie
  // back to back in record order.
  for (const TNameRecord& record : records) {
    Put16(font, record.Platform);
    Put16(font, record.Encoding);
    Put16(font, 0);  // language
    Put16(font, record.NameId);
    Put16(font, static_cast<uint32_t>(record.Bytes.size()));
    Put16(font, static_cast<uint32_t>(storage.size()));
    storage += record.Bytes;
  }
  // String storage follows the records directly and ends the data.
  font.insert(font.end(), storage.begin(), storage.end());
  return font;
}

// Encodes each UTF-16 unit as two bytes, high byte first, as the Windows records here store them.
std::string Utf16Be(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) {
    bytes += static_cast<char>(c >> 8);
    bytes += static_cast<char>(c & 0xFF);
  }
  return bytes;
}

// The name read from a copy of exactly size bytes, so that a read past them is caught.
std::string NameOfPrefix(const std::vector<uint8_t>& font, size_t size) {
  // Builds a separate buffer of exactly size elements, so bytes after the cut are not part of what
  // the reader is given.
  const std::vector<uint8_t> prefix(font.begin(), font.begin() + static_cast<std::ptrdiff_t>(size));
  return ReadFontFamilyName(prefix.data(), prefix.size());
}

bool IsValidUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Sequence length from the lead byte: below 0x80 is one byte, and lead bits 110, 1110 and
    // 11110 start two-, three- and four-byte sequences. Anything else, including a stray
    // continuation byte, is invalid.
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      // Every following byte must have the form 10xxxxxx.
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

TEST(FontFamilyName, WindowsRecordWinsOverAnEarlierMacintoshRecord) {
  // The Windows family record (platform 3, encoding 1, name id 1) comes after a Macintosh one and
  // is still chosen; the name id 2 record is skipped.
  const std::vector<uint8_t> font = MakeFont(
      {{1, 0, 1, "Mac Name"}, {3, 1, 2, Utf16Be(u"Regular")}, {3, 1, 1, Utf16Be(u"Win Name")}, {1, 0, 1, "Later Mac"}});
  EXPECT_EQ(ReadFontFamilyName(font.data(), font.size()), "Win Name");
  // Without a Windows family record, the first Macintosh one is taken over a later one.
  const std::vector<uint8_t> macOnly =
      MakeFont({{3, 1, 2, Utf16Be(u"Regular")}, {1, 0, 1, "Mac Name"}, {1, 0, 1, "Later"}});
  EXPECT_EQ(ReadFontFamilyName(macOnly.data(), macOnly.size()), "Mac Name");
  // Other platforms and encodings are not read.
  const std::vector<uint8_t> other = MakeFont({{0, 3, 1, Utf16Be(u"Unicode")}, {3, 0, 1, Utf16Be(u"Symbol")}});
  // Platform 0 and Windows encoding 0 are both passed over, leaving no name.
  EXPECT_EQ(ReadFontFamilyName(other.data(), other.size()), "");
}

TEST(FontFamilyName, BytesAboveAsciiBecomeValidUtf8) {
  // Each Windows character is taken by its low byte, each Macintosh byte as it is; a byte above
  // 7F is the character U+0080 to U+00FF, never a stray byte.
  const std::vector<uint8_t> windows = MakeFont({{3, 1, 1, Utf16Be(u"Caf\u00e9 \u4e2d")}});
  const std::string windowsName = ReadFontFamilyName(windows.data(), windows.size());
  // The accented letter's low byte E9 stays U+00E9, while U+4E2D keeps only its low byte 2D, a
  // hyphen.
  EXPECT_EQ(windowsName, "Caf\u00e9 -");
  const std::vector<uint8_t> mac = MakeFont({{1, 0, 1, "Caf\xe9\xff"}});
  const std::string macName = ReadFontFamilyName(mac.data(), mac.size());
  // The Macintosh bytes E9 and FF come back as U+00E9 and U+00FF, encoded in UTF-8.
  EXPECT_EQ(macName, "Caf\u00e9\u00ff");
  EXPECT_TRUE(IsValidUtf8(windowsName) && IsValidUtf8(macName));
}

TEST(FontFamilyName, EveryTruncationGivesTheNameOrNothing) {
  // Storage holds "Mac" first and the Windows string last, so only the full data contains the
  // whole Windows string. A shorter prefix may give the Macintosh name or nothing, but never a cut
  // Windows name.
  const std::vector<uint8_t> font = MakeFont({{1, 0, 1, "Mac"}, {3, 1, 1, Utf16Be(u"Windows")}});
  for (size_t size = 0; size <= font.size(); ++size) {
    const std::string name = NameOfPrefix(font, size);
    const bool expected = name.empty() || name == "Mac" || (name == "Windows" && size == font.size());
    EXPECT_TRUE(expected) << "size " << size << " of " << font.size() << ": '" << name << "'";
  }
  // Eleven bytes do not even hold the 12-byte header.
  EXPECT_EQ(NameOfPrefix(font, 11), "");
  // No data at all gives an empty name.
  EXPECT_EQ(ReadFontFamilyName(nullptr, 0), "");
}

TEST(FontFamilyName, HostileOffsetsGiveNoName) {
  const std::vector<uint8_t> good = MakeFont({{3, 1, 1, Utf16Be(u"Name")}});
  // Copies the good font, overwrites bytes at the given offset, and reads the family name from the
  // result.
  const auto patched = [&good](size_t at, std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> font = good;
    std::copy(bytes.begin(), bytes.end(), font.begin() + static_cast<std::ptrdiff_t>(at));
    return ReadFontFamilyName(font.data(), font.size());
  };
  // nameDirectory is the second directory record at 12 + 16 = 28; the name table starts at 44 and
  // its first record 6 bytes later, at 50.
  const size_t nameDirectory = 12 + 16, nameTable = 44, firstRecord = nameTable + 6;
  // An empty patch must leave the good result, which checks the helper itself.
  EXPECT_EQ(patched(0, {}), "Name");
  EXPECT_EQ(patched(4, {0xFF, 0xFF}), "Name");                          // many tables: "name" is found first
  EXPECT_EQ(patched(nameDirectory, {'x'}), "");                         // no name table: the search runs off the data
  EXPECT_EQ(patched(nameDirectory + 8, {0xFF, 0xFF, 0xFF, 0xF0}), "");  // table offset near 4 GB
  EXPECT_EQ(patched(nameDirectory + 8, {0, 0, 0, 66}), "");             // table header past the end
  // The first record still lies inside the data, so its name is returned although the count claims
  // far more.
  EXPECT_EQ(patched(nameTable + 2, {0xFF, 0xFF}), "Name");              // record count far too high
  EXPECT_EQ(patched(nameTable + 4, {0xFF, 0xFF}), "");                  // storage past the end
  EXPECT_EQ(patched(firstRecord + 8, {0xFF, 0xFF}), "");                // string length past the end
  EXPECT_EQ(patched(firstRecord + 10, {0xFF, 0xF0}), "");               // string offset past the end
}

// --- Real TrueType files: Debian's fonts-dejavu-core ---

const char* const kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  // Sizes the buffer from file_size and reads the whole file in one call.
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> bytes(std::filesystem::file_size(path));
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

TEST(FontFamilyName, DejaVuFontsGiveTheirFamilies) {
  // Without the folder the test is skipped rather than failed.
  if (!std::filesystem::is_directory(kDejaVuFolder)) {
    GTEST_SKIP() << kDejaVuFolder << " not found: install fonts-dejavu-core (tools/setup does)";
  }
  const std::pair<const char*, const char*> expected[] = {
      {"DejaVuSans.ttf", "DejaVu Sans"},
      {"DejaVuSans-Bold.ttf", "DejaVu Sans"},
      {"DejaVuSans-ExtraLight.ttf", "DejaVu Sans Light"},
      {"DejaVuSansCondensed-Oblique.ttf", "DejaVu Sans Condensed"},
      {"DejaVuSansMono.ttf", "DejaVu Sans Mono"},
      {"DejaVuSerif-BoldItalic.ttf", "DejaVu Serif"},
      {"DejaVuSerifCondensed.ttf", "DejaVu Serif Condensed"},
      {"DejaVuMathTeXGyre.ttf", "DejaVu Math TeX Gyre"},
  };
  int read = 0;
  for (const auto& [file, family] : expected) {
    const std::filesystem::path path = std::filesystem::path(kDejaVuFolder) / file;
    // Listed files that are absent are skipped; read counts the others.
    if (!std::filesystem::exists(path)) continue;
    const std::vector<uint8_t> font = ReadBytes(path);
    EXPECT_EQ(ReadFontFamilyName(font.data(), font.size()), family) << path;
    ++read;
  }
  // Every .ttf in the folder, listed or not, must give a name with the checked family prefix.
  for (const auto& entry : std::filesystem::directory_iterator(kDejaVuFolder)) {
    if (entry.path().extension() != ".ttf") continue;
    const std::vector<uint8_t> font = ReadBytes(entry.path());
    EXPECT_TRUE(ReadFontFamilyName(font.data(), font.size()).starts_with("DejaVu ")) << entry.path();
  }
  // Fails when none of the listed files was present, so a folder holding none of them cannot pass.
  EXPECT_GT(read, 0) << "none of the expected DejaVu files is in " << kDejaVuFolder;
}

// The header, a directory with the one name table and that table of a real font, cut at every
// length: the name or nothing, never a read past the cut.
TEST(FontFamilyName, DejaVuNameTableCutAtEveryLength) {
  const std::filesystem::path path = std::filesystem::path(kDejaVuFolder) / "DejaVuSans.ttf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " not found: install fonts-dejavu-core";
  const std::vector<uint8_t> font = ReadBytes(path);
  // Reads a big-endian 32-bit value at a byte offset of the real file.
  const auto read32 = [&font](size_t at) {
    return (uint32_t{font[at]} << 24) | (uint32_t{font[at + 1]} << 16) | (uint32_t{font[at + 2]} << 8) | font[at + 3];
  };
  // The table count sits in bytes 4 and 5 of the header.
  const uint32_t tables = (uint32_t{font[4]} << 8) | font[5];
  std::vector<uint8_t> compact;
  for (uint32_t t = 0; t < tables; ++t) {
    // Directory records follow the 12-byte header at 16 bytes each.
    const size_t record = 12 + t * 16;
    if (std::string(font.begin() + record, font.begin() + record + 4) != "name") continue;
    const uint32_t offset = read32(record + 8), length = read32(record + 12);
    // The new data starts with the original header, with its table count set to 1.
    compact.assign(font.begin(), font.begin() + 12);
    compact[4] = 0;
    compact[5] = 1;
    // Keeps the record's tag and checksum, then points the offset at 28, right after the header
    // and the single 16-byte record, where the table bytes are appended.
    compact.insert(compact.end(), font.begin() + record, font.begin() + record + 8);
    Put32(compact, 28);
    Put32(compact, length);
    compact.insert(compact.end(), font.begin() + offset, font.begin() + offset + length);
  }
  ASSERT_FALSE(compact.empty()) << "no name table in " << path;
  EXPECT_EQ(ReadFontFamilyName(compact.data(), compact.size()), "DejaVu Sans");
  // Every cut shorter than the full data must give the name or nothing.
  for (size_t size = 0; size < compact.size(); ++size) {
    const std::string name = NameOfPrefix(compact, size);
    EXPECT_TRUE(name.empty() || name == "DejaVu Sans") << "size " << size << ": '" << name << "'";
  }
}

}  // namespace
}  // namespace orvel
