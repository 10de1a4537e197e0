/*
 * Unit tests of TOrvelTokenizer. Describe starts the tokenizer in a chosen state, with optional
 * CDATA permission and last start tag, and reads tokens until end of file. It renders them as a
 * compact string, and the table-driven tests compare that string with the expected one. The other
 * tests read single tokens directly to check how text runs are grouped, which code point a token
 * reports, how duplicate attributes are kept and what follows end of file.
 */
#include "engine/html/HtmlTokenizer.h"

#include <gtest/gtest.h>

#include <string>

namespace orvel {
namespace {

// A compact text form of every token up to the end of file: characters coalesced into C"...",
// start tags S<name a="v"/>, end tags E<name>, comments M"...", DOCTYPEs D(name,pub,sys,quirks).
std::string Describe(std::string_view input, TOrvelTokenizerState state = TOrvelTokenizerState::tsData,
                     bool cdataAllowed = false, std::string_view lastStartTag = {}) {
  TOrvelTokenizer tokenizer(input);
  tokenizer.SetState(state);
  // Always set, even to false: without permission, "<![CDATA[x]]>" comes out as the comment
  // "[CDATA[x]]", as a case below checks.
  tokenizer.SetCdataAllowed(cdataAllowed);
  if (!lastStartTag.empty()) tokenizer.SetLastStartTag(lastStartTag);
  std::string out;
  bool inText = false;
  TOrvelToken token;
  // Same bound as in the conformance test: a stuck tokenizer shows up as "<no end of file>"
  // instead of a hang.
  for (size_t guard = 0; guard < input.size() * 2 + 16; ++guard) {
    tokenizer.NextToken(token);
    if (token.Kind == TOrvelTokenKind::tkCharacter) {
      if (!inText) out += "C\"";
      inText = true;
      // CDATA-section text is bracketed so that it differs from ordinary text, e.g.
      // "<![CDATA[x]]>" with CDATA allowed gives C"[x]".
      out += token.CodePoint == kCdataCodePoint ? "[" + token.Data + "]" : token.Data;
      continue;
    }
    // A non-character token ends the current text run, so its closing quote is written first.
    if (inText) out += "\"";
    inText = false;
    switch (token.Kind) {
      case TOrvelTokenKind::tkStartTag:
        out += "S<" + token.Name;
        for (const auto& attribute : token.Attributes) out += " " + attribute.Name + "=\"" + attribute.Value + "\"";
        out += token.SelfClosing ? "/>" : ">";
        break;
      case TOrvelTokenKind::tkEndTag:
        out += "E<" + token.Name + ">";
        break;
      case TOrvelTokenKind::tkComment:
        out += "M\"" + token.Data + "\"";
        break;
      case TOrvelTokenKind::tkDoctype:
        out += "D(" + token.Name + "," + token.PublicId + "," + token.SystemId + "," +
               (token.ForceQuirks ? "quirks" : "ok") + ")";
        break;
      case TOrvelTokenKind::tkEndOfFile:
        return out;
      default:
        break;
    }
  }
  return out + "<no end of file>";
}

TEST(HtmlTokenizer, TextAndCharacterReferences) {
  // Examples: in text "&ampx" decodes to "&x", but in an attribute "&ampx" and "&amp=" stay
  // literal because a letter or "=" follows. "&notit;" matches "&not" and leaves "it;".
  // "&#x110000;" and "&#0;" each become U+FFFD. "&#128;" becomes the euro sign. "&#65" works
  // without the semicolon. "&#x;" has no digits and stays as text.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {std::string_view("a\0b", 3),
       "C\"a\xEF\xBF\xBD"
       "b\""},
      {"a&amp;b", "C\"a&b\""},
      {"&ampx", "C\"&x\""},
      {"<a title=\"&ampx\">", "S<a title=\"&ampx\">"},
      {"<a title=\"&amp=\">", "S<a title=\"&amp=\">"},
      {"<a title=\"&amp;=\">", "S<a title=\"&=\">"},
      {"&notit;", "C\"\xC2\xACit;\""},
      {"&notin;", "C\"\xE2\x88\x89\""},
      {"&#x110000;&#0;", "C\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"&#128;", "C\"\xE2\x82\xAC\""},
      {"&#65", "C\"A\""},
      {"&#x;", "C\"&#x;\""},
      {"&NotEqualTilde;", "C\"\xE2\x89\x82\xCC\xB8\""},
      {"a\r\nb\rc", "C\"a\nb\nc\""},
      {"</", "C\"</\""},
  };
  for (auto [input, want] : cases) EXPECT_EQ(Describe(input), want) << "input: " << input;
}

TEST(HtmlTokenizer, TextUpToATagIsOneToken) {
  // References, line ends, NUL, stray "<" and malformed UTF-8 all stay inside the run.
  static constexpr char kInput[] = "a&amp;b\r\nc\0d < e\xC3\xA9\xFF<b>f";
  // The explicit length keeps the embedded NUL and drops the array's terminator.
  TOrvelTokenizer tokenizer(std::string_view(kInput, sizeof kInput - 1));
  TOrvelToken token;
  tokenizer.NextToken(token);
  EXPECT_EQ(token.Kind, TOrvelTokenKind::tkCharacter);
  // CodePoint is the run's first code point, while Data holds the whole run.
  EXPECT_EQ(token.CodePoint, 'a');
  // The NUL and the invalid byte 0xFF each become U+FFFD, and the valid two-byte é is kept.
  EXPECT_EQ(token.Data,
            "a&b\nc\xEF\xBF\xBD"
            "d < e\xC3\xA9\xEF\xBF\xBD");
  tokenizer.NextToken(token);
  EXPECT_EQ(token.Kind, TOrvelTokenKind::tkStartTag);
  tokenizer.NextToken(token);
  EXPECT_EQ(token.Data, "f");
  // In RAWTEXT a run ends only where an end tag may start.
  TOrvelTokenizer raw("x<y</z</style>");
  raw.SetState(TOrvelTokenizerState::tsRawtext);
  raw.SetLastStartTag("style");
  raw.NextToken(token);
  EXPECT_EQ(token.Data, "x<y");
}

TEST(HtmlTokenizer, SpecialBytesAtEveryOffsetOfALongRun) {
  // Runs of text and attribute values are scanned in blocks of bytes: a byte that needs handling
  // is found wherever it falls in or across a block.
  const std::pair<std::string_view, std::string_view> specials[] = {
      {"&amp;", "&"},
      {"\r\n", "\n"},
      {std::string_view("\0", 1), "\xEF\xBF\xBD"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xFF", "\xEF\xBF\xBD"},
      {"]", "]"},
  };
  for (auto [special, want] : specials) {
    // Offsets 0 to 40 move the special sequence through every position of the 44-character prefix,
    // so it lands both inside and across any block edge.
    for (size_t offset = 0; offset <= 40; ++offset) {
      const std::string before = std::string("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGH").substr(0, offset);
      const std::string run = before + std::string(special) + "xyz";
      const std::string read = before + std::string(want) + "xyz";
      // The same run is checked as a quoted attribute value and as text, and the br tag ends the
      // text run.
      EXPECT_EQ(Describe("<p title=\"" + run + "\">" + run + "<br>"),
                "S<p title=\"" + read + "\">C\"" + read + "\"S<br>")
          << "special: " << special << ", offset " << offset;
    }
  }
}

TEST(HtmlTokenizer, OneTokenCarriesBothCodePointsOfAReference) {
  TOrvelTokenizer tokenizer("&NotEqualTilde;");
  TOrvelToken token;
  tokenizer.NextToken(token);
  EXPECT_EQ(token.Kind, TOrvelTokenKind::tkCharacter);
  // A two-code-point reference reports its first code point (U+2242) and carries both, in UTF-8,
  // in Data.
  EXPECT_EQ(token.CodePoint, 0x2242);
  EXPECT_EQ(token.Data, "\xE2\x89\x82\xCC\xB8");
  tokenizer.NextToken(token);
  EXPECT_EQ(token.Kind, TOrvelTokenKind::tkEndOfFile);
  // Asking again after end of file gives end of file again.
  tokenizer.NextToken(token);
  EXPECT_EQ(token.Kind, TOrvelTokenKind::tkEndOfFile);
}

TEST(HtmlTokenizer, TagsAndAttributes) {
  // Examples: "X" is lowercased, duplicates "x" and is dropped; a bare "y" gets an empty value; a
  // leading "=" becomes part of a name; end tags lose their attributes; a tag cut off by end of
  // file yields no token; in "src=a.png/" the slash belongs to the unquoted value, so the tag is
  // not self-closing.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"<a x=1 X=2 y>", "S<a x=\"1\" y=\"\">"},
      {"<A HREF='u'>", "S<a href=\"u\">"},
      {"<a =b>", "S<a =b=\"\">"},
      {"<br/>", "S<br/>"},
      {"</p x=1>", "E<p>"},
      {"<a b", ""},
      {"<a b='c", ""},
      // Tags that are read in runs until something only the state machine reads, which then reads
      // the whole tag: references, line ends, NUL and non-ASCII in names and values, odd slashes.
      {"<a b=\"x&amp;y\" c='&lt' d=e&gt;f g=h&ampi>", "S<a b=\"x&y\" c=\"<\" d=\"e>f\" g=\"h&ampi\">"},
      {"<a\r\nb=\"1\r\n2\"\rc=3\r>", "S<a b=\"1\n2\" c=\"3\">"},
      {std::string_view("<a\0 b\0=\"\0\">", 11), "S<a\xEF\xBF\xBD b\xEF\xBF\xBD=\"\xEF\xBF\xBD\">"},
      {"<t\xC3\xA9T\xC3\xA9 \xC3\x89=\"\xC3\xA9\" x='\xFF'>",
       "S<t\xC3\xA9t\xC3\xA9 \xC3\x89=\"\xC3\xA9\" x=\"\xEF\xBF\xBD\">"},
      {"<a b=\"1\"c=2 / d / >", "S<a b=\"1\" c=\"2\" d=\"\">"},
      {"<a b=>x", "S<a b=\"\">C\"x\""},
      {"<img src=a.png/><b =c>", "S<img src=\"a.png/\">S<b =c=\"\">"},
      {"<a b c=1 b=2 />", "S<a b=\"\" c=\"1\"/>"},
  };
  for (auto [input, want] : cases) EXPECT_EQ(Describe(input), want) << "input: " << input;
}

TEST(HtmlTokenizer, ManyDuplicateAttributesKeepTheFirst) {
  std::string input = "<a";
  // Names cycle through n0 to n99. The first n42 comes at i = 42, so the kept value is "42", and
  // every later copy is dropped.
  for (int i = 0; i < 20000; ++i) input += " n" + std::to_string(i % 100) + "=" + std::to_string(i);
  input += ">";
  TOrvelTokenizer tokenizer(input);
  TOrvelToken token;
  tokenizer.NextToken(token);
  ASSERT_EQ(token.Attributes.size(), 100u);
  EXPECT_EQ(token.Attributes[42].Name, "n42");
  EXPECT_EQ(token.Attributes[42].Value, "42");
}

TEST(HtmlTokenizer, CommentsDoctypesAndCdata) {
  struct Case {
    std::string_view input;
    bool cdata;
    std::string_view want;
  };
  // A missing DOCTYPE name or an end of file inside the DOCTYPE forces quirks. "<!-->" closes an
  // empty comment. "<?" starts a comment that runs to ">".
  const Case cases[] = {
      {"<!DOCTYPE html>", false, "D(html,,,ok)"},
      {"<!DOCTYPE>", false, "D(,,,quirks)"},
      {"<!doctype HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" 'x'>", false, "D(html,-//W3C//DTD HTML 4.01//EN,x,ok)"},
      {"<!DOCTYPE html", false, "D(html,,,quirks)"},
      {"<![CDATA[x]]>", false, "M\"[CDATA[x]]\""},
      {"<![CDATA[x]]>", true, "C\"[x]\""},
      {"<!--a--b-->", false, "M\"a--b\""},
      {"<!---->", false, "M\"\""},
      {"<!-->", false, "M\"\""},
      {"<!--abc", false, "M\"abc\""},
      {"<?php x ?>", false, "M\"?php x ?\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(c.input, TOrvelTokenizerState::tsData, c.cdata), c.want) << c.input;
}

TEST(HtmlTokenizer, TextStatesEndOnlyAtTheAppropriateEndTag) {
  // "</titlex>" is not the appropriate end tag and stays text, while "</title >" ends the element.
  // RCDATA decodes "&amp;" and RAWTEXT keeps it.
  EXPECT_EQ(Describe("a&amp;</titlex></title >b", TOrvelTokenizerState::tsRcdata, false, "title"),
            "C\"a&</titlex>\"E<title>C\"b\"");
  EXPECT_EQ(Describe("a&amp;</style>", TOrvelTokenizerState::tsRawtext, false, "style"), "C\"a&amp;\"E<style>");
  // The "</script>" inside "<!--<script>" does not end the script data; only the one after "-->"
  // does.
  EXPECT_EQ(Describe("<!--<script></script>-->x</script>", TOrvelTokenizerState::tsScriptData, false, "script"),
            "C\"<!--<script></script>-->x\"E<script>");
  // PLAINTEXT never ends, so even the matching end tag is text.
  EXPECT_EQ(Describe("</plaintext><b>", TOrvelTokenizerState::tsPlaintext), "C\"</plaintext><b>\"");
}

TEST(HtmlTokenizer, ALongRunOfLettersAfterAnAmpersandIsReadOnce) {
  std::string input = "&";
  input.append(1 << 20, 'a');
  const std::string description = Describe(input);
  // The extra 3 characters are the C" prefix and the closing quote: the whole ampersand run comes
  // back as one text run, unchanged.
  EXPECT_EQ(description.size(), input.size() + 3);
}

}  // namespace
}  // namespace orvel
