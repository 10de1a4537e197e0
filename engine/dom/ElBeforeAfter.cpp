#include "engine/dom/ElBeforeAfter.h"

#include <algorithm>
#include <span>
#include <vector>

#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"
#include "engine/base/Utf8.h"
#include "engine/css/Style.h"
#include "engine/dom/Document.h"
#include "engine/dom/ElText.h"

namespace orvel {
namespace {

constexpr std::string_view kCssWhitespace = " \n\r\t\f";

// Content keywords that generate nothing: quotes are not generated.
constexpr std::string_view kContentKeywords[] = {"none",        "normal",        "open-quote",
                                                 "close-quote", "no-open-quote", "no-close-quote"};

bool IsHexDigit(char c) { return HexDigitValue(c) >= 0; }

// One of kCssWhitespace: space, tab, line feed, form feed, carriage return (not the vertical tab).
bool IsCssWhitespace(char c) { return c == ' ' || (c >= '\t' && c <= '\r' && c != '\v'); }

// The code point of an escape's hexadecimal digits (after the backslash); U+FFFD for none and for
// what is no character.
uint32_t EscapedCodePoint(std::string_view digits) {
  constexpr uint32_t kReplacement = 0xFFFD;
  if (digits.empty()) return kReplacement;
  uint32_t code = 0;
  for (const char c : digits) code = code * 16 + static_cast<uint32_t>(HexDigitValue(c));  // at most six digits
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kReplacement;
  return code;
}

// The arguments of counter() and counters(): split at commas outside double quotes, each trimmed.
std::vector<std::string> SplitArguments(std::string_view arguments) {
  std::vector<std::string> parts;
  SplitString(arguments, parts, ",", "", "\"");
  for (std::string& part : parts) part = TrimChars(part, kCssWhitespace);
  return parts;
}

enum : uint8_t {
  kDecimalLeadingZero = 7,
  kLowerAlpha = 14,
  kLowerGreek = 15,
  kLowerLatin = 16,
  kLowerRoman = 17,
  kUpperAlpha = 18,
  kUpperLatin = 19,
  kUpperRoman = 20,
};

// Bijective numbering over the symbols: 1 is the first symbol, n + 1 the first two.
std::string Alphabetic(int32_t value, std::span<const std::string_view> symbols) {
  std::string text;
  const auto count = static_cast<int64_t>(symbols.size());
  for (int64_t v = value; v > 0; v = (v - 1) / count) text.insert(0, symbols[static_cast<size_t>((v - 1) % count)]);
  return text;
}

std::string Roman(int32_t value, bool upper) {
  struct TNumeral {
    int32_t Value;
    std::string_view Lower, Upper;
  };
  static constexpr TNumeral kNumerals[] = {{1000, "m", "M"}, {900, "cm", "CM"}, {500, "d", "D"}, {400, "cd", "CD"},
                                           {100, "c", "C"},  {90, "xc", "XC"},  {50, "l", "L"},  {40, "xl", "XL"},
                                           {10, "x", "X"},   {9, "ix", "IX"},   {5, "v", "V"},   {4, "iv", "IV"},
                                           {1, "i", "I"}};
  std::string text;
  for (const TNumeral& numeral : kNumerals) {
    for (; value >= numeral.Value; value -= numeral.Value) text += upper ? numeral.Upper : numeral.Lower;
  }
  return text;
}

constexpr std::string_view kLowerLatinLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                                   "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr std::string_view kUpperLatinLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                                   "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
// U+03B1 to U+03C9 without the final sigma U+03C2.
constexpr std::string_view kGreekLetters[] = {"α", "β", "γ", "δ", "ε", "ζ", "η", "θ", "ι", "κ", "λ", "μ",
                                              "ν", "ξ", "ο", "π", "ρ", "σ", "τ", "υ", "φ", "χ", "ψ", "ω"};

}  // namespace

TOrvelElBeforeAfterBase::TOrvelElBeforeAfterBase(TOrvelDocument* document, bool isBefore) : TOrvelHtmlTag(document) {
  TagId = isBefore ? osid_tag_before : osid_tag_after;
}

std::unique_ptr<TOrvelElement> CreateBeforeAfterElement(TOrvelDocument& document, bool isBefore) {
  if (isBefore) return std::make_unique<TOrvelElBefore>(&document);
  return std::make_unique<TOrvelElAfter>(&document);
}

void TOrvelElBeforeAfterBase::AddStyle(const TOrvelStyle& style) {
  TOrvelHtmlTag::AddStyle(style);
  // A restyle after a change of hover or focus keeps the content of the build, which the render tree
  // shows: a restyle that changes the content asks for the tree to be built anew (BuildsAlike).
  if (IsRestyling()) return;
  const TOrvelPropertyValue& content = style.GetProperty(osid_content);
  if (content.Kind() != pvkString || Document == nullptr) return;
  const std::string& text = content.Text();
  // Mostly a string: no keyword begins with a quote.
  const bool quoted = !text.empty() && (text.front() == '"' || text.front() == '\'');
  if (!quoted &&
      std::find(std::begin(kContentKeywords), std::end(kContentKeywords), text) != std::end(kContentKeywords))
    return;
  // The new content follows the earlier one, which stays the element's own until it is replaced:
  // content that produces nothing (an empty string, an attribute that is not set) keeps it.
  const size_t earlier = Children.size();
  GenerateContent(text);
  if (earlier == 0 || Children.size() == earlier) return;
  // The replaced nodes may still be drawn by the render tree built before: the document takes them
  // over until its next refresh, and only then do they leave the children.
  const std::vector<TOrvelElement*> previous(Children.begin(), Children.begin() + earlier);
  Document->RemoveElements(previous, TOrvelPointerOnRemoval::MovesUp);
  Children.erase(Children.begin(), Children.begin() + earlier);
  ChildrenChanged();
}

void TOrvelElBeforeAfterBase::GenerateContent(std::string_view content) {
  // Mostly one string and nothing else: its text, as the walk below would add it. (A short string
  // is searched in place, without a call.)
  if (content.size() >= 2 && (content.front() == '"' || content.front() == '\'') &&
      std::find(content.begin() + 1, content.end(), content.front()) == content.end() - 1) {
    AddContentText(content.substr(1, content.size() - 2));
    return;
  }
  // Plain text is gathered only as the name of a function: before a string, or at the end, it is
  // dropped.
  std::string plain;
  size_t i = 0;
  while (i < content.size()) {
    const char c = content[i];
    if (c == '"' || c == '\'') {
      plain.clear();
      const size_t close = std::min(content.find(c, i + 1), content.size());
      AddContentText(content.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '(') {
      const size_t close = std::min(content.find(')', i + 1), content.size());
      EvaluateFunction(AsciiLowerCase(TrimChars(plain, kCssWhitespace)), content.substr(i + 1, close - i - 1));
      plain.clear();
      i = close + 1;
    } else {
      plain += c;
      ++i;
    }
  }
}

void TOrvelElBeforeAfterBase::EvaluateFunction(std::string_view name, std::string_view arguments) {
  if (name == "attr") {
    const std::string attribute = AsciiLowerCase(TrimChars(arguments, kCssWhitespace));
    if (Parent != nullptr) {
      if (const std::string value = Parent->GetAttribute(attribute, ""); !value.empty()) AddContentText(value);
    }
  } else if (name == "counter") {
    const std::vector<std::string> parts = SplitArguments(arguments);
    if (!parts.empty()) AddContentText(GetCounterText(parts[0], parts.size() > 1 ? parts[1] : std::string()));
  } else if (name == "counters") {
    AddContentText(GetCountersText(SplitArguments(arguments)));
  } else if (name == "url") {
    std::string address = TrimChars(arguments, kCssWhitespace);
    if (!address.empty() && (address.front() == '"' || address.front() == '\'')) address.erase(0, 1);
    if (!address.empty() && (address.back() == '"' || address.back() == '\'')) address.pop_back();
    if (address.empty()) return;
    std::unique_ptr<TOrvelElement> image = Document->NewElementOfTag("img", {}, TOrvelHtmlNamespace::nsHtml);
    image->SetTagName("img");
    image->SetAttribute("src", address);
    image->SetAttribute("style", "display:inline-block");
    if (TOrvelElement* made = AppendGenerated(std::move(image))) made->ParseAttributes();
  }
}

void TOrvelElBeforeAfterBase::AddContentText(std::string_view text) {
  // Mostly a single word without escapes: one text node, as the walk below would make it.
  if (!text.empty() && std::none_of(text.begin(), text.end(), [](char c) { return c == '\\' || IsCssWhitespace(c); })) {
    AppendGenerated(std::make_unique<TOrvelElText>(text, Document));
    return;
  }
  std::string word;
  std::string escape;  // a backslash and up to six hexadecimal digits
  const auto decodeEscape = [&] {
    if (escape.empty()) return;
    AppendUtf8CodePoint(word, EscapedCodePoint(std::string_view(escape).substr(1)));
    escape.clear();
  };
  const auto endWord = [&] {
    if (!word.empty()) AppendGenerated(std::make_unique<TOrvelElText>(word, Document));
    word.clear();
  };
  for (const char c : text) {
    if (c == '\\') {
      decodeEscape();
      escape = "\\";
      continue;
    }
    if (!escape.empty() && escape.size() < 7 && IsHexDigit(c)) {
      escape += c;
      continue;
    }
    // A white-space character after an escape is not swallowed.
    decodeEscape();
    if (IsCssWhitespace(c)) {
      endWord();
      AppendGenerated(std::make_unique<TOrvelElSpace>(std::string_view(&c, 1), Document));
    } else {
      word += c;
    }
  }
  decodeEscape();
  endWord();
}

TOrvelElement* TOrvelElBeforeAfterBase::AppendGenerated(std::unique_ptr<TOrvelElement> node) {
  return AdoptGenerated(std::move(node), nullptr);
}

std::string ListMarkerText(int32_t value, uint8_t listStyleType) {
  switch (listStyleType) {
    case kDecimalLeadingZero: {
      std::string text = std::to_string(value);
      return text.size() == 1 ? "0" + text : text;
    }
    case kLowerAlpha:
    case kLowerLatin:
      return Alphabetic(value, kLowerLatinLetters);
    case kUpperAlpha:
    case kUpperLatin:
      return Alphabetic(value, kUpperLatinLetters);
    case kLowerGreek:
      return Alphabetic(value, kGreekLetters);
    case kLowerRoman:
    case kUpperRoman:
      if (value > kMaxRomanValue) break;
      return Roman(value, listStyleType == kUpperRoman);
    default:
      break;
  }
  return std::to_string(value);
}

}  // namespace orvel
