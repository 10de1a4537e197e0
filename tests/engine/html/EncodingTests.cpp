/*
 * Tests the step that turns fetched page bytes into UTF-8 text, and the parts it is built from.
 * The cases pin down the order in DecodeHtmlBytes: a byte-order mark first, then a meta
 * declaration in the first 1024 bytes, then valid UTF-8 kept as it is, then a guess from the
 * charset models, and last the ANSI code page or 1252. The ANSI code page is global state set
 * through SetAnsiCodePageForTesting, so each test that changes it holds an AnsiCodePage guard.
 * Round-trip checks encode UTF-8 samples with EncodeInCodePage and expect DetectCodePage and
 * DecodeHtmlBytes to give back the same code page and text.
 */
#include "engine/html/Encoding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Utf8.h"
#include "engine/html/CodePages.h"

namespace orvel {
namespace {

// Bytes shown as escaped text, so a failure prints what went in and came out.
std::string Show(std::string_view bytes) {
  // Printable ASCII, 0x20 up to 0x7E, is kept as it is, and every other byte becomes \xNN in
  // upper-case hex. A lone 0xE9 prints as \xE9, so a missing or extra byte shows up in the failure
  // text instead of vanishing into an unprintable character.
  std::string shown;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      char hex[8];
      // "\xNN" is four characters plus the terminator, which fits the eight-byte buffer.
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    }
  }
  return shown;
}

// UTF-8 text written in a single-byte code page through the inverse of its table; the test
// samples hold only characters the code page has.
std::string EncodeInCodePage(std::string_view text, std::uint16_t codePage) {
  // A multi-byte or unknown code page has no table here, and the throw makes the calling test fail
  // instead of producing wrong bytes.
  const TSingleByteCodePage* table = FindSingleByteCodePage(codePage);
  if (table == nullptr) throw std::logic_error("no table");
  // Built only from the upper half, since bytes below 0x80 are written as they are further down.
  // Entries of U+FFFD mark undefined bytes and are left out, so no character maps back to them.
  // When two bytes carry the same character, emplace keeps the lower byte because it does not
  // overwrite.
  std::map<std::uint32_t, char> inverse;
  for (int byte = 0x80; byte < 0x100; ++byte) {
    if (table->UpperHalf[byte - 0x80] != 0xFFFD)
      inverse.emplace(table->UpperHalf[byte - 0x80], static_cast<char>(byte));
  }
  std::string bytes;
  // Positions are 1-based. The loop relies on DecodeUtf8CodePoint moving pos past each sequence it
  // reads, and it ends once pos passes the last byte.
  std::int32_t pos = 1;
  while (pos <= static_cast<std::int32_t>(text.size())) {
    const std::uint32_t c = DecodeUtf8CodePoint(text, pos);
    // Code points below 0x80 are written as the same byte value. Only higher characters go through
    // the inverse table, and a character the page lacks throws.
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else {
      auto found = inverse.find(c);
      if (found == inverse.end()) throw std::logic_error("character not in code page");
      bytes += found->second;
    }
  }
  return bytes;
}

// Keeps the ANSI code page of a test from leaking into the next.
class AnsiCodePage {
 public:
  // The destructor sets 0 again, which is the value the tests use for no ANSI override. It runs on
  // every exit from the scope, including a failed ASSERT that returns early, so the next test
  // starts clean.
  explicit AnsiCodePage(std::uint16_t codePage) { SetAnsiCodePageForTesting(codePage); }
  ~AnsiCodePage() { SetAnsiCodePageForTesting(0); }
};

// One row of DecisionOrder: a label for the failure message, the raw input, and the UTF-8 text
// expected back.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string expected;
};

TEST(DecodeHtmlBytes, DecisionOrder) {
  const std::string metaWin1250 = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">";
  const std::string comment1024 = "<!--" + std::string(1020, 'x') + "-->";
  // Inputs with NUL bytes are built with an explicit length, because a plain literal would stop at
  // the first NUL. The UTF-16 LE case is five bytes long: the mark, "A\0" and a lone "B" that is
  // dropped. comment1024 is 4 + 1020 + 3 = 1027 bytes, so the meta after it starts past the
  // prescan window. Where a mark is present, the expected text has it stripped.
  const std::vector<DecodeCase> cases = {
      {"empty input", "", ""},
      {"UTF-8 byte-order mark alone", "\xEF\xBB\xBF", ""},
      {"UTF-16 LE drops the odd last byte",
       std::string("\xFF\xFE"
                   "A\0B",
                   5),
       "A"},
      {"UTF-16 BE", std::string("\xFE\xFF\0A\x04\x16", 6), "A\xD0\x96"},
      {"UTF-16 LE surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
      {"UTF-16 LE unpaired surrogates",
       std::string("\xFF\xFE\x3D\xD8"
                   "A\0\x00\xDE",
                   8),
       "\xEF\xBF\xBD"
       "A\xEF\xBF\xBD"},
      {"byte-order mark beats meta", "\xEF\xBB\xBF<meta charset=windows-1251>\xD0\x96",
       "<meta charset=windows-1251>\xD0\x96"},
      {"charset KOI8-R on valid UTF-8", "<META CHARSET=KOI8-R>\xD0\x96", "<META CHARSET=KOI8-R>\xD0\xBF\xE2\x88\x9A"},
      {"http-equiv before content", metaWin1250 + "\xB9", metaWin1250 + "\xC4\x85"},
      {"content before http-equiv", "<meta content=\"text/html; charset=windows-1250\" http-equiv=content-type>\xB9",
       "<meta content=\"text/html; charset=windows-1250\" http-equiv=content-type>\xC4\x85"},
      {"content without http-equiv falls through to UTF-8",
       "<meta content=\"text/html; charset=windows-1250\">\xC4\x85",
       "<meta content=\"text/html; charset=windows-1250\">\xC4\x85"},
      {"unknown label leaves the bytes", "<meta charset=utf-16>\xC4\x85", "<meta charset=utf-16>\xC4\x85"},
      {"meta inside a comment is ignored", "<!-- <meta charset=koi8-r> -->\xC4\x85",
       "<!-- <meta charset=koi8-r> -->\xC4\x85"},
      {"meta past byte 1024 is ignored", comment1024 + "<meta charset=koi8-r>\xC4\x85",
       comment1024 + "<meta charset=koi8-r>\xC4\x85"},
      {"pure ASCII comes out unchanged", "<p>plain text</p>", "<p>plain text</p>"},
      {"seven bytes of Latin-1 take the fallback", "caf\xE9 ok", "caf\xC3\xA9 ok"},
      {"a byte-order mark does not let a broken sequence swallow a tag", "\xEF\xBB\xBF<p>\xE2<b>x</b>",
       "<p>\xEF\xBF\xBD<b>x</b>"},
      {"declared utf-8 on broken bytes", "<meta charset=utf-8><p>\xC3<b>\xF0\x9F\x98</b>",
       "<meta charset=utf-8><p>\xEF\xBF\xBD<b>\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD</b>"},
      {"declared multi-byte code page", "<meta charset=shift_jis>\x82\xA0\x93\xFA",
       "<meta charset=shift_jis>\xE3\x81\x82\xE6\x97\xA5"},
      {"undefined byte of the declared code page", "<meta charset=windows-1252>\x80\x81",
       "<meta charset=windows-1252>\xE2\x82\xAC\xEF\xBF\xBD"},
  };
  // Both sides go through Show, so a mismatch prints escaped bytes on each side instead of raw
  // UTF-8.
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(Show(DecodeHtmlBytes(c.bytes)), Show(c.expected)) << c.name << "\n  input: " << Show(c.bytes);
  }
}

TEST(DecodeHtmlBytes, AnsiFallbackOnlyForTheGuessableCodePages) {
  const std::string bytes = "caf\xE9!";  // too short for a guess
  {
    // The five bytes are too few for DetectCodePage, so the ANSI page decides. Under 1251, 0xE9 is
    // read through that page.
    AnsiCodePage ansi(1251);
    EXPECT_EQ(Show(DecodeHtmlBytes(bytes)), Show("caf\xD0\xB9!"));
  }
  {
    // This guard starts only after the first one has reset to 0. With 932, DecodeHtmlBytes ignores
    // the ANSI page and reads 0xE9 as 1252 would.
    AnsiCodePage ansi(932);  // not one the guess could give: 1252
    EXPECT_EQ(Show(DecodeHtmlBytes(bytes)), Show("caf\xC3\xA9!"));
  }
}

TEST(DecodeHtmlBytes, NoGuessOrALowScoreFallsBack) {
  EXPECT_EQ(DetectCodePage("\x8F\x8F\x8F\x8F\x8F\x8F\x8F\x8F"), 0);  // pairs no model weighs
  EXPECT_EQ(DetectCodePage("plain ASCII text only"), 0);             // no pair counted
  EXPECT_EQ(DetectCodePage("\xE9\xE9\xE9\xE9\xE9\xE9\xE9"), 0);      // seven bytes
  // One weighed pair among thousands that no model knows scores far below 0.01.
  const std::string lowScore = "\xFF " + std::string(8000, '\x8F');
  EXPECT_EQ(DetectCodePage(lowScore), 0);
  // The first eight bytes are 0xFF, a space and six 0x8F. Without the 8000 unweighed pairs that
  // follow them in lowScore, these pairs give a guess.
  EXPECT_NE(DetectCodePage(lowScore.substr(0, 8)), 0);  // the same pairs alone make a guess

  // Seven bytes get no guess (see the case above), so the ANSI page 1253 decodes them. This shows
  // 1253 is among the pages the fallback accepts.
  AnsiCodePage ansi(1253);
  EXPECT_EQ(Show(DecodeHtmlBytes("\xE1\xE2\xE3\xE4\xE5\xE6\xE7")),
            Show("\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5\xCE\xB6\xCE\xB7"));
}

// Each case gives the input, whether it is valid UTF-8, and whether a multi-byte sequence was
// seen. For invalid input the flag is only checked when a valid multi-byte sequence came before
// the broken byte, as in the last case.
TEST(IsValidUtf8, Boundaries) {
  struct Case {
    std::string bytes;
    bool valid;
    bool multibyte;
  };
  const Case cases[] = {
      {"", true, false},
      {"ascii", true, false},
      {"\x7F", true, false},
      {"\xC2\x80", true, true},
      {"\xC1\xBF", false, false},  // overlong
      {"\xDF\xBF", true, true},
      {"\xE0\xA0\x80", true, true},
      {"\xE0\x9F\xBF", false, false},  // overlong
      {"\xED\x9F\xBF", true, true},
      {"\xED\xA0\x80", false, false},  // surrogate
      {"\xEF\xBF\xBD", true, true},
      {"\xF0\x90\x80\x80", true, true},
      {"\xF0\x8F\xBF\xBF", false, false},  // overlong
      {"\xF4\x8F\xBF\xBF", true, true},
      {"\xF4\x90\x80\x80", false, false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", false, false},
      {"\x80", false, false},
      {"a\xC3", false, false},  // cut by the end
      {"\xE2\x82", false, false},
      {"\xE2\x41\x42", false, false},
      {"\xC3\xA9"
       "\xFF",
       false, true},
  };
  // The same sequences behind every count of ASCII bytes from 0 to 17 and before a few more, so
  // that they fall at every place of an eight-byte group and across its end.
  for (const Case& c : cases) {
    for (size_t lead = 0; lead < 18; ++lead) {
      const std::string placed = std::string(lead, 'x') + c.bytes + std::string(lead % 5, 'y');
      // The flag starts as the opposite of the expected value, so the check proves IsValidUtf8
      // wrote it rather than leaving it as it was.
      bool multibyte = !c.multibyte;
      EXPECT_EQ(IsValidUtf8(placed, multibyte), c.valid) << lead << " " << Show(c.bytes);
      if (c.valid || c.multibyte) {
        EXPECT_EQ(multibyte, c.multibyte) << lead << " " << Show(c.bytes);
      }
    }
  }
  for (const Case& c : cases) {
    bool multibyte = !c.multibyte;
    EXPECT_EQ(IsValidUtf8(c.bytes, multibyte), c.valid) << Show(c.bytes);
    if (c.valid || c.multibyte) {
      EXPECT_EQ(multibyte, c.multibyte) << Show(c.bytes);
    }
  }
}

// Results come back lower-cased, and an empty string means no declaration was found. Among charset
// attributes the last one wins, but among content attributes the first one wins, as the two
// "charset=a" cases show.
TEST(PrescanCharset, Cases) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"<meta charset=\"KOI8-R\">", "koi8-r"},
      {"<meta charset='Windows-1250' charset=utf-8>", "utf-8"},  // the last charset attribute wins
      {"<meta/charset=x>", "x"},
      {"<metacharset=x>", ""},
      {"<meta\tcharset = x >", "x"},
      {"<meta http-equiv=content-type content='text/html;charset = \"A B\"'>", "a b"},
      {"<meta content='text/html;charset=a' http-equiv='Content-Type'>", "a"},
      {"<meta content='charset=a' content='charset=b' http-equiv=content-type>", "a"},
      {"<meta content='charset=a'><meta charset=b>", "b"},
      {"<meta http-equiv=refresh content='charset=a'>", ""},
      {"<!--><meta charset=a>-->", ""},  // "<!-->" does not close the comment
      {"<!-- x --><meta charset=a>", "a"},
      {"<p title='<meta charset=a>'>", ""},  // inside another tag
      {"<!-- unclosed <meta charset=a>", ""},
      {"<meta charset=", ""},
      {"x < meta charset=a>", ""},
      {"<meta name=x charset=a", "a"},  // cut by the end: the attribute still counts
  };
  for (const Case& c : cases) EXPECT_EQ(PrescanCharset(c.bytes), c.expected) << Show(c.bytes);
}

TEST(PrescanCharset, ReadsOnlyTheFirst1024Bytes) {
  // The tag is 21 bytes long. After 1004 spaces the value koi8-r ends at byte 1024 and only the
  // closing > falls outside, which still counts, like a tag cut by the end. After 1008 spaces the
  // value starts at byte 1023, so just "ko" fits.
  EXPECT_EQ(PrescanCharset(std::string(1004, ' ') + "<meta charset=koi8-r>"), "koi8-r");  // ends at byte 1024
  EXPECT_EQ(PrescanCharset(std::string(1008, ' ') + "<meta charset=koi8-r>"), "ko");      // cut by the window
  EXPECT_EQ(PrescanCharset(std::string(1024, ' ') + "<meta charset=koi8-r>"), "");
}

// pos is 1-based and each call reads one attribute. Names are lower-cased but values keep their
// case. A name with no "=" gets an empty value. An attribute directly after a closing quote ("d")
// is read as a new one. At ">" the call returns false and leaves pos on that byte.
TEST(ReadMetaAttribute, ReadsOneAttributeAtATime) {
  const std::string text = " / A-B = 'x' c=\"Y\"d e=f>g";
  std::int32_t pos = 1;
  std::string name, value;
  std::vector<std::string> read;
  while (ReadMetaAttribute(text, pos, name, value)) read.push_back(name + "=" + value);
  EXPECT_EQ(read, (std::vector<std::string>{"a-b=x", "c=Y", "d=", "e=f"}));
  EXPECT_EQ(text[static_cast<std::size_t>(pos) - 1], '>');
  pos = 1;
  // Input that starts with "=" yields no attribute.
  EXPECT_FALSE(ReadMetaAttribute("=x", pos, name, value));
  pos = 1;
  // An unclosed quote takes the rest of the text as the value.
  EXPECT_TRUE(ReadMetaAttribute("a='open", pos, name, value));
  EXPECT_EQ(value, "open");
}

// The value is lower-cased. A quoted value runs to its closing quote or to the end and may contain
// ";". An unquoted value stops at ";". A "charset" with no "=" after it is skipped and the search
// goes on.
TEST(GetCharsetFromContent, Cases) {
  const std::pair<std::string, std::string> cases[] = {
      {"text/html; charset=UTF-8", "utf-8"},
      {"text/html; CHARSET = 'Big5' ; x", "big5"},
      {"charset=\"a;b", "a;b"},
      {"charset=a;b", "a"},
      {"charset x charset=b", "b"},
      {"charset=\tx", "\tx"},  // only blanks are skipped
      {"charset=", ""},
      {"charset", ""},
      {"no declaration", ""},
  };
  for (const auto& [content, expected] : cases) EXPECT_EQ(GetCharsetFromContent(content), expected) << content;
}

// Positions are 1-based: position 2 is the "M" of "<META". A match that would run past the end
// fails, and so does position 0.
TEST(MatchBytesNoCase, StaysInsideTheText) {
  EXPECT_TRUE(MatchBytesNoCase("<META", 2, "meta"));
  EXPECT_FALSE(MatchBytesNoCase("<MET", 2, "meta"));
  EXPECT_FALSE(MatchBytesNoCase("<meta", 0, "meta"));
  EXPECT_FALSE(MatchBytesNoCase("<m\xC9ta", 2, "m\xE9ta"));  // only A to Z fold
}

TEST(CharsetToCodePage, Table) {
  // 0 is returned both for UTF-8 and for a label with no entry, such as "iso8859-2". The "unknown
  // label leaves the bytes" case shows DecodeHtmlBytes treats either one as keeping the bytes as
  // UTF-8.
  EXPECT_EQ(CharsetToCodePage("UTF-8"), 0);
  EXPECT_EQ(CharsetToCodePage("Windows-1257"), 1257);
  // latin1 maps to 28591 here, not to 1252.
  EXPECT_EQ(CharsetToCodePage("latin1"), 28591);
  EXPECT_EQ(CharsetToCodePage("iso-8859-13"), 28603);
  EXPECT_EQ(CharsetToCodePage("koi8-u"), 21866);
  EXPECT_EQ(CharsetToCodePage("gb18030"), 936);
  EXPECT_EQ(CharsetToCodePage("tis-620"), 874);
  EXPECT_EQ(CharsetToCodePage(" utf-8"), 0);
  EXPECT_EQ(CharsetToCodePage("windows-1250 "), 0);  // nothing is trimmed
  EXPECT_EQ(CharsetToCodePage("iso8859-2"), 0);
}

// Leading white space, comments, an XML declaration and doctypes are skipped before "<svg" is
// matched without regard to case. A comment or declaration that is never closed gives false.
TEST(IsSvgDocument, Cases) {
  const std::pair<std::string, bool> cases[] = {
      {"<?xml version=\"1.0\"?><!-- c --><!DOCTYPE svg><svg xmlns=\"x\">", true},
      {" \r\n\t<SVG>", true},
      {"<svgfoo", true},  // the character after the name is not examined
      {"<html><svg>", false},
      {"text <svg>", false},
      {"<sv", false},
      {"<!-- <html> --> <svg", true},
      {"<!-- unclosed <svg>", false},
      {"<?xml unclosed <svg>", false},
      {"<!DOCTYPE html>", false},
      {"", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(IsSvgDocument(text), expected) << text;
}

// Each model gives a weight to each of the 65536 byte pairs, with pair / 256 and pair % 256 as the
// two bytes. A pair of two ASCII bytes must weigh 0. Each model must reach the top weight 15 and
// weigh at least 50 pairs.
TEST(CharsetModels, InflateToTheirFullSize) {
  const std::vector<std::uint8_t>& models = LoadCharsetModels();
  ASSERT_EQ(models.size(), 622592u);
  // The same address on a second call shows the models are inflated once and then cached.
  EXPECT_EQ(&models, &LoadCharsetModels());  // inflated once
  for (std::size_t model = 0; model < kCharsetModelCount; ++model) {
    int top = 0;
    int weighted = 0;
    for (std::uint32_t pair = 0; pair < 65536; ++pair) {
      const int weight = CharsetModelWeight(models, model, pair);
      top = std::max(top, weight);
      weighted += weight > 0;
      if (pair / 256 < 0x80 && pair % 256 < 0x80) {
        EXPECT_EQ(weight, 0) << "model " << model << " pair " << pair;
      }
    }
    EXPECT_EQ(top, 15) << "model " << model;
    EXPECT_GE(weighted, 50) << "model " << model;
  }
}

struct Sample {
  int model;
  std::uint16_t codePage;
  std::string text;
};

// Rows are "model<TAB>code page<TAB>UTF-8 text". Blank lines and lines starting with "#" are
// skipped. A row with a field that is not a number makes std::stoi throw, which fails the test.
std::vector<Sample> ReadSamples() {
  std::ifstream file(std::string(KORVANE_SOURCE_DIR) + "/tests/engine/html/charset-samples.txt", std::ios::binary);
  std::vector<Sample> samples;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Sample sample;
    std::string model, codePage;
    std::getline(fields, model, '\t');
    std::getline(fields, codePage, '\t');
    std::getline(fields, sample.text);
    sample.model = std::stoi(model);
    sample.codePage = static_cast<std::uint16_t>(std::stoi(codePage));
    samples.push_back(sample);
  }
  return samples;
}

// The sample count must equal the model count, and each sample's code page must match its model's
// entry in ModelCodePages. A "<p>" prefix carries no declaration and no byte-order mark, so
// DecodeHtmlBytes has to reach the guess to give back the original text.
TEST(DetectCodePage, ASampleOfEachModelIsDetected) {
  const std::vector<Sample> samples = ReadSamples();
  ASSERT_EQ(samples.size(), kCharsetModelCount);
  for (const Sample& sample : samples) {
    ASSERT_EQ(sample.codePage, ModelCodePages[static_cast<std::size_t>(sample.model)]);
    const std::string bytes = EncodeInCodePage(sample.text, sample.codePage);
    EXPECT_EQ(DetectCodePage(bytes), sample.codePage) << "model " << sample.model << ": " << sample.text;
    EXPECT_EQ(DecodeHtmlBytes("<p>" + bytes), "<p>" + sample.text) << "model " << sample.model;
  }
}

TEST(CodePages, TablesReadAsWindowsDoes) {
  struct Case {
    std::uint16_t codePage;
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {1252, "\x80\x81\x9F\xFF", "\xE2\x82\xAC\xEF\xBF\xBD\xC5\xB8\xC3\xBF"},
      {1255, "\xCA", "\xD6\xBA"},
      {21866, "\xAE\xBE", "\xD1\x9E\xD0\x8E"},
      {28598, "\xAF\xFD", "\xE2\x80\xBE\xEF\xBF\xBD"},
      {20127, "a\xE1", "a\xEF\xBF\xBD"},
      {28600, "\xA1", "\xC4\x84"},
  };
  // Undefined bytes come out as U+FFFD (EF BF BD): 0x81 in 1252, 0xFD in 28598, and any high byte
  // in 20127.
  for (const Case& c : cases) {
    std::string text;
    ASSERT_TRUE(ConvertCodePageToUtf8(c.bytes, c.codePage, text)) << c.codePage;
    EXPECT_EQ(Show(text), Show(c.expected)) << "code page " << c.codePage << " bytes " << Show(c.bytes);
  }
  // An unknown code page still yields text instead of failing: the "a" is kept and the lone 0xC3
  // becomes one U+FFFD.
  EXPECT_EQ(CodePageToUtf8("a\xC3", 12345), "a\xEF\xBF\xBD");  // a code page nobody reads
}

#ifndef _WIN32
// Windows replaces broken multi-byte sequences in its own way; the native reading gives one
// U+FFFD for each byte that starts no sequence and goes on after it.
TEST(CodePages, BrokenMultiByteSequencesNatively) {
  std::string text;
  // 0x82 starts a two-byte sequence, as the shift_jis case above shows. The first one is followed
  // by a space, which is kept; the second one is followed by the end.
  ASSERT_TRUE(ConvertCodePageToUtf8("a\x82 b\x82", 932, text));
  EXPECT_EQ(Show(text), Show("a\xEF\xBF\xBD b\xEF\xBF\xBD"));
}
#endif

}  // namespace
}  // namespace orvel
