/*
 * Reads SVG attribute text into numbers, lengths, number lists, view boxes, colours and url ids,
 * and expands the internal entities of a document type declaration. SvgStrToFloat is the strict
 * core: ParseLength strips a unit or "%" before calling it, TryParseNumber, ParseFontSize,
 * ParseViewBox and ParseLengthAttribute build on ParseLength, and ParseNumberList cuts tokens with
 * ScanSvgNumber first. ParseColor unwraps var() fallbacks, then sends rgb()/rgba() to
 * ParseRgbFunction and the rest to ParseWebColor. ExpandDtdEntities reads each quoted entity
 * declaration and hands it to ReplaceReferences, and all declarations draw on one byte budget from
 * DtdExpansionLimit.
 */
#include "engine/svg/SvgValues.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "engine/base/StrUtils.h"

namespace orvel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The cast makes bytes 0x80 and above (UTF-8 sequences) non-blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool IsListSeparator(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ','; }

uint8_t ClampChannel(float value) {
  // Rounding comes before the clamp, so 300 gives 255 and -5 gives 0.
  return static_cast<uint8_t>(std::clamp(std::nearbyint(value), 0.0f, 255.0f));  // halves to even
}

// rgb() and rgba() from the first "(": up to four components separated by tabs, spaces, commas
// and slashes; a "%" scales a colour component from 0..100 to 0..255.
bool ParseRgbFunction(std::string_view text, TOrvelWebColor& color) {
  std::array<float, 4> components{};
  size_t count = 0;
  bool alphaIsPercentage = false;
  // ParseColor only calls this with text starting "rgb(" or "rgba(", so the "(" is found.
  size_t i = text.find('(') + 1;
  while (count < components.size()) {
    while (i < text.size() && (text[i] == '\t' || text[i] == ' ' || text[i] == ',' || text[i] == '/')) ++i;
    if (i >= text.size() || text[i] == ')') break;
    const size_t start = i;
    while (i < text.size() && (text[i] == '-' || text[i] == '.' || IsDigit(text[i]))) ++i;
    if (i == start) break;
    float value = SvgStrToFloat(text.substr(start, i - start));
    if (i < text.size() && text[i] == '%') {
      ++i;
      if (count < 3) {
        // "50%" gives 127.5, which ClampChannel rounds to 128.
        value = value * 255 / 100;
      } else {
        alphaIsPercentage = true;
      }
    }
    components[count++] = value;
  }
  // With fewer than three components, color is left as it was.
  if (count < 3) return false;
  uint8_t alpha = 255;
  // A plain alpha runs from 0 to 1: 0.5 gives 127.5, so 128; "50%" gives the same.
  if (count == 4) alpha = ClampChannel(alphaIsPercentage ? components[3] * 255 / 100 : components[3] * 255);
  color = TOrvelWebColor::Create(ClampChannel(components[0]), ClampChannel(components[1]), ClampChannel(components[2]),
                                 alpha);
  return true;
}

}  // namespace

std::string_view TrimSvgBlanks(std::string_view Text) {
  while (!Text.empty() && IsBlank(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && IsBlank(Text.back())) Text.remove_suffix(1);
  return Text;
}

// The text is checked completely before from_chars runs: " -1.5e2" gives -150, while "1.5px", ".",
// "-" and "1e" all give 0.
float SvgStrToFloat(std::string_view Text) {
  size_t i = 0;
  while (i < Text.size() && IsBlank(Text[i])) ++i;
  bool negative = false;
  // from_chars does not accept a leading "+", so the sign is taken here and applied at the end.
  if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
  const size_t numberStart = i;
  size_t digits = 0;
  for (; i < Text.size() && IsDigit(Text[i]); ++i) ++digits;
  if (i < Text.size() && Text[i] == '.') {
    for (++i; i < Text.size() && IsDigit(Text[i]); ++i) ++digits;
  }
  if (digits == 0) return 0;
  if (i < Text.size() && (Text[i] == 'e' || Text[i] == 'E')) {
    ++i;
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) ++i;
    const size_t exponentStart = i;
    while (i < Text.size() && IsDigit(Text[i])) ++i;
    if (i == exponentStart) return 0;
  }
  // Any byte left over, including trailing blanks, makes the result 0.
  if (i != Text.size()) return 0;
  float value = 0;
  const auto [end, error] = std::from_chars(Text.data() + numberStart, Text.data() + i, value);
  // A value out of float range makes from_chars report an error, which gives 0.
  if (error != std::errc() || end != Text.data() + i) return 0;
  return negative ? -value : value;
}

// The length is measured loosely and nothing is validated: without PointEndsNumber, "0.5.5" is one
// token of length 5, and SvgStrToFloat then reads it as 0. With it, the second point stops the
// token at length 3.
size_t ScanSvgNumber(std::string_view Text, size_t Pos, bool PointEndsNumber) {
  size_t i = Pos;
  if (i >= Text.size()) return 0;
  if (Text[i] == '+' || Text[i] == '-') {
    ++i;
  } else if (!IsDigit(Text[i]) && Text[i] != '.') {
    return 0;
  }
  bool sawPoint = false;
  while (i < Text.size()) {
    const char c = Text[i];
    if (IsDigit(c)) {
      ++i;
    } else if (c == '.') {
      if (PointEndsNumber && sawPoint) break;
      sawPoint = true;
      ++i;
    } else if (c == 'e' || c == 'E') {
      ++i;
      if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) ++i;
    } else {
      break;
    }
  }
  return i - Pos;
}

float ParseLength(std::string_view Text) {
  std::string_view text = TrimSvgBlanks(Text);
  if (text.empty()) return 0;
  // "50%" gives 0.5; a lone "%" falls through and gives 0.
  if (text.size() >= 2 && text.back() == '%') return SvgStrToFloat(text.substr(0, text.size() - 1)) / 100;
  float factor = 1;
  if (text.size() >= 3) {
    // "rem" is tested first because it also ends in "em"; stripping two bytes would leave "1r",
    // which reads as 0.
    if (text.ends_with("rem")) {
      text.remove_suffix(3);
    } else {
      struct Unit {
        std::string_view suffix;
        float factor;
      };
      // Suffixes match case-sensitively, so "2IN" gives 0; "2in" gives 192.
      static constexpr Unit kUnits[] = {{"px", 1.0f},       {"cm", 37.795277f}, {"mm", 3.7795277f}, {"in", 96.0f},
                                        {"pt", 1.3333334f}, {"pc", 16.0f},      {"em", 1.0f}};
      for (const Unit& unit : kUnits) {
        if (text.ends_with(unit.suffix)) {
          factor = unit.factor;
          // Every suffix in the table is two bytes long.
          text.remove_suffix(2);
          break;
        }
      }
    }
  }
  return SvgStrToFloat(text) * factor;
}

bool TryParseNumber(std::string_view Text, float& Value) {
  Value = 0;
  size_t i = 0;
  while (i < Text.size() && IsBlank(Text[i])) ++i;
  if (i >= Text.size()) return false;
  const char c = Text[i];
  // Only the first character is checked: "5foo" returns True with Value 0.
  if (c != '+' && c != '-' && c != '.' && !IsDigit(c)) return false;
  Value = ParseLength(Text);
  return true;
}

bool IsRelativeFontSize(std::string_view Text) {
  while (!Text.empty() && IsBlank(Text.back())) Text.remove_suffix(1);
  if (Text.ends_with('%')) return true;
  return Text.size() >= 2 && LowerEquals(Text.substr(Text.size() - 2), "em");
}

float ParseFontSize(std::string_view Text, float ParentSize) {
  // The sizes the engine's CSS gives these keywords with its default font size of 16 px.
  struct Keyword {
    std::string_view name;
    float size;
  };
  static constexpr Keyword kKeywords[] = {{"xx-small", 9}, {"x-small", 10}, {"small", 13},   {"medium", 16},
                                          {"large", 18},   {"x-large", 24}, {"xx-large", 32}};
  const std::string_view keyword = TrimSvgBlanks(Text);
  for (const Keyword& k : kKeywords) {
    // Keywords must match exactly after trimming; "Large" falls through to ParseLength and gives
    // 0.
    if (keyword == k.name) return k.size;
  }
  // With ParentSize 12, "smaller" gives 10 and "larger" gives 14.4.
  if (keyword == "smaller") return static_cast<float>(ParentSize / 1.2);
  if (keyword == "larger") return static_cast<float>(ParentSize * 1.2);
  if (keyword == "inherit") return ParentSize;
  // "150%" gives ParseLength 1.5 times ParentSize, and "2em" gives 2 times ParentSize.
  if (IsRelativeFontSize(Text)) return ParentSize * ParseLength(Text);
  return ParseLength(Text);
}

TOrvelSingleArray ParseNumberList(std::string_view Text) {
  TOrvelSingleArray values;
  size_t i = 0;
  while (i < Text.size()) {
    if (IsListSeparator(Text[i])) {
      ++i;
      continue;
    }
    // A second point does not end a number here. "1-2" still splits: the "-" stops the first
    // token, giving 1 and -2.
    const size_t length = ScanSvgNumber(Text, i, false);
    if (length == 0) {
      ++i;  // a character that begins no number
      continue;
    }
    values.push_back(SvgStrToFloat(Text.substr(i, length)));
    i += length;
  }
  return values;
}

TOrvelSingleArray ParseDashArray(std::string_view Text) {
  TOrvelSingleArray values = ParseNumberList(Text);
  // A single negative value discards the whole list.
  if (std::any_of(values.begin(), values.end(), [](float v) { return v < 0; })) return {};
  // "5 10 15" becomes 5 10 15 5 10 15.
  if (values.size() % 2 == 1) values.insert(values.end(), values.begin(), values.end());
  return values;
}

void ParseViewBox(std::string_view Text, float& X, float& Y, float& Width, float& Height) {
  float* const outputs[] = {&X, &Y, &Width, &Height};
  for (float* output : outputs) *output = 0;
  auto isSeparator = [](char c) { return c == '\t' || c == ' ' || c == ',' || c == '\n' || c == '\r'; };
  size_t i = 0;
  // Each token goes through ParseLength, so units are read; tokens after the fourth are ignored.
  for (float* output : outputs) {
    while (i < Text.size() && isSeparator(Text[i])) ++i;
    if (i >= Text.size()) break;
    const size_t start = i;
    while (i < Text.size() && !isSeparator(Text[i])) ++i;
    *output = ParseLength(Text.substr(start, i - start));
  }
}

bool ParseColor(std::string_view Text, TOrvelWebColor& Color) {
  std::string_view text = TrimSvgBlanks(Text);
  if (text.empty() || text == "none") return false;
  // var(--name, fallback): the custom property is never looked up; the fallback is read, and it
  // may itself be a var(). Every round makes the text shorter.
  while (text.size() >= 4 && LowerEquals(text.substr(0, 4), "var(")) {
    int32_t depth = 1;
    size_t comma = std::string_view::npos;
    for (size_t i = 4; i < text.size(); ++i) {
      if (text[i] == '(') {
        ++depth;
      } else if (text[i] == ')') {
        // A var() that closes before any comma at its own level has no fallback, so the colour is
        // unreadable.
        if (--depth == 0) break;
      } else if (text[i] == ',' && depth == 1) {
        comma = i;
        break;
      }
    }
    if (comma == std::string_view::npos) return false;
    text = TrimSvgBlanks(text.substr(comma + 1));
    // Only one ")" is stripped, the one that closes this var().
    if (text.ends_with(')')) text = TrimSvgBlanks(text.substr(0, text.size() - 1));
  }
  if (text.empty() || text == "none") return false;
  // Five bytes are enough to tell "rgba(" apart.
  const std::string lower = AsciiLowerCase(text.substr(0, 5));
  if (lower.starts_with("rgb(") || lower.starts_with("rgba(")) return ParseRgbFunction(text, Color);
  return ParseWebColor(text, Color);
}

std::string ExtractUrlId(std::string_view Text) {
  const size_t hash = Text.find('#');
  if (hash == std::string_view::npos) return {};
  // Without a ")", everything after "#" is taken: "#a" gives "a", and "url( #grad )" gives "grad".
  const size_t close = Text.find(')', hash + 1);
  std::string_view id =
      TrimSvgBlanks(Text.substr(hash + 1, close == std::string_view::npos ? std::string_view::npos : close - hash - 1));
  if (id.size() > 1 && id.front() == '\'') id = id.substr(1, id.size() - 2);
  return std::string(id);
}

std::string GetAttribute(const TDOMElement* Element, std::string_view Name, std::string_view Default) {
  if (Element) {
    const std::string& value = Element->GetAttributeText(Name);
    // An attribute that is present but empty also yields Default.
    if (!value.empty()) return value;
  }
  return std::string(Default);
}

float ParseLengthAttribute(const TDOMElement* Element, std::string_view Name) {
  return ParseLength(GetAttribute(Element, Name, "0"));
}

std::string GetHref(const TDOMElement* Element) { return GetAttribute(Element, "href", ""); }

namespace {

// Replaces every reference in the text outside the declaration [declStart, declEnd) (0-based),
// searching on after each inserted value, and moves the declaration's bounds with the text before
// it. budget is what may still be inserted; False once it ran out (the references left then stay).
bool ReplaceReferences(std::string& text, size_t& declStart, size_t& declEnd, std::string_view reference,
                       std::string_view value, size_t& budget) {
  // With no reference present, the text and the bounds stay unchanged and no budget is spent.
  if (text.find(reference) == std::string::npos) return true;
  std::string out;
  out.reserve(text.size());
  bool withinBudget = true;
  auto expand = [&](std::string_view segment) {
    size_t from = 0;
    while (withinBudget) {
      const size_t found = segment.find(reference, from);
      if (found == std::string_view::npos) break;
      // Once a value no longer fits, this copy and every later segment are passed through
      // unexpanded.
      if (value.size() > budget) {
        withinBudget = false;
        break;
      }
      budget -= value.size();
      out.append(segment.substr(from, found - from)).append(value);
      // Searching resumes in the source after the reference, so the inserted value is not
      // rescanned by this call. A value naming a later entity is expanded only when that entity's
      // turn comes.
      from = found + reference.size();
    }
    out.append(segment.substr(from));
  };
  const std::string_view all(text);
  // The declaration is copied untouched, so the entity values written inside it are never
  // rewritten.
  expand(all.substr(0, declStart));
  const size_t newStart = out.size();
  out.append(all.substr(declStart, declEnd - declStart));
  const size_t newEnd = out.size();
  expand(all.substr(declEnd));
  text = std::move(out);
  declStart = newStart;
  declEnd = newEnd;
  return withinBudget;
}

}  // namespace

size_t DtdExpansionLimit(size_t DocumentBytes) {
  // The threshold is compared before multiplying, which keeps the product from overflowing. It is
  // (1048576 - 65536) / 16 = 61440 bytes, so a 1000-byte document gets 65536 + 16000 = 81536
  // bytes.
  return DocumentBytes >= (kMaxDtdExpansion - kDtdExpansionBase) / kDtdExpansionPerByte
             ? kMaxDtdExpansion
             : kDtdExpansionBase + kDtdExpansionPerByte * DocumentBytes;
}

void ExpandDtdEntities(std::string& Text, int32_t& StartPos, int32_t& EndPos) {
  // Positions are 1-based and inclusive; declStart becomes 0-based and declEnd exclusive.
  if (StartPos < 1 || EndPos < StartPos || static_cast<size_t>(EndPos) > Text.size()) return;
  size_t declStart = static_cast<size_t>(StartPos) - 1;
  size_t declEnd = static_cast<size_t>(EndPos);  // one past the last byte
  const size_t open = Text.find('[', declStart);
  if (open == std::string::npos || open >= declEnd) return;
  const size_t close = Text.find(']', open + 1);
  if (close == std::string::npos || close >= declEnd) return;
  // The subset is copied because Text is rebuilt on every round; values are always read from it as
  // originally written.
  const std::string subset = Text.substr(open + 1, close - open - 1);

  // One budget, based on the text's length before any expansion, is shared by every declaration.
  size_t budget = DtdExpansionLimit(Text.size());
  size_t scan = 0;
  while (scan < subset.size()) {
    const size_t keyword = subset.find("<!ENTITY", scan);
    if (keyword == std::string::npos) break;
    // 8 is the length of "<!ENTITY".
    size_t i = keyword + 8;
    while (i < subset.size() && IsBlank(subset[i])) ++i;
    const size_t nameStart = i;
    while (i < subset.size() && !IsBlank(subset[i]) && subset[i] != '"' && subset[i] != '\'') ++i;
    const std::string_view name = std::string_view(subset).substr(nameStart, i - nameStart);
    while (i < subset.size() && IsBlank(subset[i])) ++i;
    if (i >= subset.size()) break;
    const char quote = subset[i];
    if (quote != '"' && quote != '\'') {
      scan = i + 1;  // an external or unquoted parameter entity: passed over
      continue;
    }
    // When no closing quote is found, the value runs to the end of the subset.
    const size_t valueEnd = std::min(subset.find(quote, i + 1), subset.size());
    const std::string_view value = std::string_view(subset).substr(i + 1, valueEnd - i - 1);
    scan = valueEnd + 1;
    // A declaration without a name is skipped after its value has been consumed.
    if (name.empty()) continue;
    const std::string reference = "&" + std::string(name) + ";";
    const bool withinBudget = ReplaceReferences(Text, declStart, declEnd, reference, value, budget);
    // The bounds are written back on every round, so they stay correct even when the loop stops
    // early.
    StartPos = static_cast<int32_t>(declStart) + 1;
    EndPos = static_cast<int32_t>(declEnd);
    if (!withinBudget) break;
  }
}

}  // namespace orvel
