#include "engine/css/CssTokenizer.h"

#include "engine/base/StrUtils.h"
#include "engine/base/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>
#include <system_error>

namespace orvel {
namespace {

// Byte positions are 32-bit; a longer text is cut to this length rather than wrapping them.
constexpr size_t kMaxCssTextLength = static_cast<size_t>(std::numeric_limits<int32_t>::max()) - 16;

// The largest magnitude a number token holds: numbers saturate here instead of overflowing the
// single-precision field.
constexpr double kCssNumberLimit = 3.4e38;

constexpr bool IsDigit(uint32_t c) { return c >= '0' && c <= '9'; }
constexpr bool IsHexDigit(uint32_t c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr uint32_t HexValue(uint32_t c) { return IsDigit(c) ? c - '0' : (c >= 'a' ? c - 'a' + 10 : c - 'A' + 10); }
constexpr bool IsWhitespace(uint32_t c) { return c == ' ' || c == '\t' || c == '\n'; }
constexpr bool IsLetter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsNameStart(uint32_t c) { return IsLetter(c) || c == '_' || c >= 0x80; }
constexpr bool IsNameCodePoint(uint32_t c) { return IsNameStart(c) || IsDigit(c) || c == '-'; }
constexpr bool IsAsciiNameByte(char b) {
  const auto c = static_cast<unsigned char>(b);
  return c < 0x80 && IsNameCodePoint(c);
}
constexpr bool IsNonPrintable(uint32_t c) { return c <= 8 || c == 11 || (c >= 14 && c <= 31) || c == 127; }
constexpr bool IsValidEscape(uint32_t first, uint32_t second) { return first == '\\' && second != '\n'; }

constexpr bool WouldStartIdentifier(uint32_t first, uint32_t second, uint32_t third) {
  if (first == '-') return IsNameStart(second) || second == '-' || IsValidEscape(second, third);
  if (IsNameStart(first)) return true;
  return IsValidEscape(first, second);
}

constexpr bool WouldStartNumber(uint32_t first, uint32_t second, uint32_t third) {
  if (first == '+' || first == '-') return IsDigit(second) || (second == '.' && IsDigit(third));
  if (first == '.') return IsDigit(second);
  return IsDigit(first);
}

// Decodes at pos, with the common ASCII byte handled inline.
uint32_t DecodeAt(std::string_view text, int32_t& pos) {
  const auto byte = static_cast<unsigned char>(text[static_cast<size_t>(pos) - 1]);
  if (byte < 0x80) {
    ++pos;
    return byte;
  }
  return DecodeUtf8CodePoint(text, pos);
}

// The value of a number's text without its sign, correctly rounded. A text beyond what a double
// holds gives a value past the limit when its integer part is not zero (it overflowed), else 0
// (it underflowed).
double ConvertUnsignedCssNumber(std::string_view text) {
  double value = 0;
  const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    const std::string_view integerPart = text.substr(0, text.find('.'));
    return integerPart.find_first_not_of('0') == std::string_view::npos ? 0 : kCssNumberLimit * 10;
  }
  return value;
}

// The value of a number's source text (sign, digits, fraction, exponent), stored in single
// precision. A zero magnitude gives 0 whatever the sign or exponent. The written exponent
// saturates: above 38 the result is the limit with its sign, below -38 it is 0. Otherwise the
// whole text is converted at once and a magnitude beyond the limit saturates too, so no input
// reaches the float conversion out of range.
float ConvertCssNumber(std::string_view text) {
  constexpr int kMaxExponent = 39;  // anything above 38 gives the same result
  double sign = 1;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    if (text[0] == '-') sign = -1;
    text.remove_prefix(1);  // the conversion takes no "+"; the sign is applied last
  }
  const size_t exponentAt = text.find_first_of("eE");
  double magnitude = ConvertUnsignedCssNumber(text.substr(0, exponentAt));
  if (magnitude == 0) return 0;  // also for "-0"
  if (exponentAt != std::string_view::npos) {
    int exponent = 0, exponentSign = 1;
    for (const char c : text.substr(exponentAt + 1)) {
      if (c == '-') {
        exponentSign = -1;
      } else if (IsDigit(static_cast<unsigned char>(c))) {
        exponent = std::min(exponent * 10 + (c - '0'), kMaxExponent);
      }
    }
    exponent *= exponentSign;
    if (exponent > 38) return static_cast<float>(sign * kCssNumberLimit);
    if (exponent < -38) return 0;
    magnitude = ConvertUnsignedCssNumber(text);
  }
  const auto stored = static_cast<float>(sign * std::min(magnitude, kCssNumberLimit));
  return stored == 0 ? 0.0f : stored;  // no negative zero from an underflow
}

}  // namespace

// --- TOrvelCssToken ---

std::unique_ptr<TOrvelCssToken> TOrvelCssToken::Create(int32_t kind) { return std::make_unique<TOrvelCssToken>(kind); }

std::unique_ptr<TOrvelCssToken> TOrvelCssToken::CreateNumeric(int32_t kind, float number, uint8_t numberType,
                                                              std::string_view text) {
  auto token = Create(kind);
  token->Number = number;
  token->NumberType = numberType;
  token->Value = text;
  return token;
}

std::unique_ptr<TOrvelCssToken> TOrvelCssToken::CreateText(int32_t kind, std::string_view text) {
  auto token = Create(kind);
  token->Value = text;
  return token;
}

std::string TOrvelCssToken::KeywordText() const {
  if (Kind != ctkIdent) return {};
  if (Value.size() >= 2 && Value[0] == '-' && Value[1] == '-') return Value;
  return AsciiLowerCase(Value);
}

std::string TOrvelCssToken::SerializeCss(bool spaced) const {
  if (Kind == ctkFunctionValue) return Value + "(" + SerializeCssTokens(Children, 0, -1, spaced) + ")";
  if (IsComponentValue()) {
    const char open = static_cast<char>(-100 - Kind);
    return open + SerializeCssTokens(Children, 0, -1, spaced) + ClosingBracketOf(open);
  }
  return Representation;
}

std::string SerializeCssTokens(const TOrvelCssTokenList& tokens, int32_t start, int32_t count, bool spaced) {
  std::string text;
  if (start < 0) return text;
  const size_t first = static_cast<size_t>(start);
  const size_t end = count < 0 ? tokens.size() : std::min(tokens.size(), first + static_cast<size_t>(count));
  for (size_t i = first; i < end; ++i) {
    if (spaced && i > first) text += ' ';
    text += tokens[i]->SerializeCss(spaced);
  }
  return text;
}

char ClosingBracketOf(char c) {
  switch (c) {
    case '(':
      return ')';
    case '[':
      return ']';
    case '{':
      return '}';
    default:
      return c;
  }
}

std::string PreprocessCssInput(std::string_view text) {
  if (text.find_first_of(std::string_view("\0\f\r", 3)) == std::string_view::npos) return std::string(text);
  std::string result;
  result.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') {
      result += "\xEF\xBF\xBD";
    } else if (c == '\f') {
      result += '\n';
    } else if (c == '\r') {
      result += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      result += c;
    }
  }
  return result;
}

TOrvelCssTokenList TokenizeCss(std::string_view text) {
  TOrvelCssTokenizer tokenizer(text);
  TOrvelCssTokenList tokens;
  for (auto token = tokenizer.NextToken(); token->Kind != ctkEof; token = tokenizer.NextToken()) {
    tokens.push_back(std::move(token));
  }
  return tokens;
}

// --- TOrvelCssTokenizer ---

TOrvelCssTokenizer::TOrvelCssTokenizer(std::string_view text) : Text(PreprocessCssInput(text)) {
  if (Text.size() > kMaxCssTextLength) Text.resize(kMaxCssTextLength);
  Length = static_cast<int32_t>(Text.size());
  Text.append(3, '\0');
}

uint32_t TOrvelCssTokenizer::Consume() {
  LastPosition = Position;
  Current = Position > Length ? 0 : DecodeAt(Text, Position);
  return Current;
}

void TOrvelCssTokenizer::Reconsume() {
  if (Current != 0) Position = LastPosition;
}

uint32_t TOrvelCssTokenizer::PeekAt(int32_t offset) const {
  int32_t position = Position;
  uint32_t c = 0;
  for (int32_t i = 0; i <= offset; ++i) {
    if (position > Length) return 0;
    c = DecodeAt(Text, position);
  }
  return c;
}

void TOrvelCssTokenizer::SkipComments() {
  const std::string_view text(Text.data(), static_cast<size_t>(Length));
  while (Byte(Position) == '/' && Byte(Position + 1) == '*') {
    const size_t close = text.find("*/", static_cast<size_t>(Position) + 1);
    if (close == std::string_view::npos) {
      Position = Length + 1;
      return;
    }
    Position = static_cast<int32_t>(close) + 3;
  }
}

void TOrvelCssTokenizer::SkipWhitespace() {
  while (IsWhitespace(static_cast<unsigned char>(Byte(Position)))) ++Position;
}

uint32_t TOrvelCssTokenizer::ConsumeEscapedCodePoint() {
  const uint32_t c = Consume();
  if (c == 0) return kReplacementCharacter;
  if (!IsHexDigit(c)) return c;
  uint32_t value = HexValue(c);
  for (int digits = 1; digits < 6 && IsHexDigit(static_cast<unsigned char>(Byte(Position))); ++digits) {
    value = value * 16 + HexValue(static_cast<unsigned char>(Byte(Position)));
    ++Position;
  }
  if (IsWhitespace(static_cast<unsigned char>(Byte(Position)))) ++Position;
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return kReplacementCharacter;
  return value;
}

std::string TOrvelCssTokenizer::ConsumeName() {
  // Most names are plain ASCII and are cut out of the text in one piece.
  const int32_t start = Position;
  while (IsAsciiNameByte(Byte(Position))) ++Position;
  std::string name(Text, static_cast<size_t>(start) - 1, static_cast<size_t>(Position - start));
  const auto stop = static_cast<unsigned char>(Byte(Position));
  if (Position > Length || (stop < 0x80 && stop != '\\')) return name;

  for (;;) {
    const uint32_t c = Consume();
    if (IsNameCodePoint(c)) {
      AppendUtf8CodePoint(name, c);
    } else if (IsValidEscape(c, PeekAt(0))) {
      AppendUtf8CodePoint(name, ConsumeEscapedCodePoint());
    } else {
      Reconsume();
      return name;
    }
  }
}

std::unique_ptr<TOrvelCssToken> TOrvelCssTokenizer::ConsumeString(char ending) {
  auto token = TOrvelCssToken::Create(ctkString);
  for (;;) {
    // Plain ASCII runs go over in one piece.
    const int32_t runStart = Position;
    for (char b = Byte(Position);
         b != ending && b != '\n' && b != '\\' && b != '\0' && static_cast<unsigned char>(b) < 0x80;
         b = Byte(Position)) {
      ++Position;
    }
    token->Value.append(Text, static_cast<size_t>(runStart) - 1, static_cast<size_t>(Position - runStart));

    const uint32_t c = Consume();
    if (c == static_cast<unsigned char>(ending) || c == 0) return token;
    if (c == '\n') {
      Reconsume();
      token->Kind = ctkBadString;
      token->Value.clear();
      return token;
    }
    if (c == '\\') {
      if (Position > Length) continue;  // ends the string at the next round
      if (Byte(Position) == '\n') {
        ++Position;
      } else {
        AppendUtf8CodePoint(token->Value, ConsumeEscapedCodePoint());
      }
      continue;
    }
    AppendUtf8CodePoint(token->Value, c);
  }
}

std::unique_ptr<TOrvelCssToken> TOrvelCssTokenizer::ConsumeNumeric() {
  const int32_t start = Position;
  uint8_t numberType = kCssIntegerNumber;
  const auto isDigitAt = [this](int32_t position) { return IsDigit(static_cast<unsigned char>(Byte(position))); };
  if (Byte(Position) == '+' || Byte(Position) == '-') ++Position;
  while (isDigitAt(Position)) ++Position;
  if (Byte(Position) == '.' && isDigitAt(Position + 1)) {
    Position += 2;
    while (isDigitAt(Position)) ++Position;
    numberType = kCssRealNumber;
  }
  if (Byte(Position) == 'e' || Byte(Position) == 'E') {
    const char next = Byte(Position + 1);
    int32_t digitsAt = 0;
    if (IsDigit(static_cast<unsigned char>(next))) {
      digitsAt = Position + 1;
    } else if ((next == '+' || next == '-') && isDigitAt(Position + 2)) {
      digitsAt = Position + 2;
    }
    if (digitsAt != 0) {
      Position = digitsAt;
      while (isDigitAt(Position)) ++Position;
      numberType = kCssRealNumber;
    }
  }
  const float number = ConvertCssNumber(
      std::string_view(Text).substr(static_cast<size_t>(start) - 1, static_cast<size_t>(Position - start)));

  if (WouldStartIdentifier(PeekAt(0), PeekAt(1), PeekAt(2))) {
    auto token = TOrvelCssToken::CreateNumeric(ctkDimension, number, numberType, {});
    token->Value = ConsumeName();
    return token;
  }
  if (Byte(Position) == '%') {
    ++Position;
    return TOrvelCssToken::CreateNumeric(ctkPercentage, number, kCssIntegerNumber, {});
  }
  return TOrvelCssToken::CreateNumeric(ctkNumber, number, numberType, {});
}

std::unique_ptr<TOrvelCssToken> TOrvelCssTokenizer::ConsumeIdentLike() {
  std::string name = ConsumeName();

  // A unicode range such as u+0025-00ff stays one ident "u"; the range lives on in the
  // Representation only. It is recognised only when a digit or "?" follows the "+": after a
  // letter, u+a is the selector "an a after a u" and must keep its three tokens. The start takes
  // up to six hex digits, then question marks up to six characters in all; an end follows only a
  // start without question marks, as "-" and up to six hex digits.
  if (name.size() == 1 && (name[0] == 'u' || name[0] == 'U') && Byte(Position) == '+' &&
      (IsDigit(static_cast<unsigned char>(Byte(Position + 1))) || Byte(Position + 1) == '?')) {
    constexpr int32_t kMaxRangeDigits = 6;
    const auto isHexAt = [this](int32_t position) { return IsHexDigit(static_cast<unsigned char>(Byte(position))); };
    const int32_t start = ++Position;
    while (Position - start < kMaxRangeDigits && isHexAt(Position)) ++Position;
    const int32_t digitsEnd = Position;
    while (Position - start < kMaxRangeDigits && Byte(Position) == '?') ++Position;
    if (Position == digitsEnd && Byte(Position) == '-' && isHexAt(Position + 1)) {
      const int32_t endStart = ++Position;
      while (Position - endStart < kMaxRangeDigits && isHexAt(Position)) ++Position;
    }
    return TOrvelCssToken::CreateText(ctkIdent, name);
  }

  if (LowerEquals(name, "url") && Byte(Position) == '(') {
    ++Position;
    SkipWhitespace();
    if (Byte(Position) == '"' || Byte(Position) == '\'') {
      // A quoted url is a function; one white space byte stays for the whitespace token before
      // the string.
      if (IsWhitespace(static_cast<unsigned char>(Byte(Position - 1)))) --Position;
      return TOrvelCssToken::CreateText(ctkFunction, name);
    }
    return ConsumeUrl();
  }
  if (Byte(Position) == '(') {
    ++Position;
    return TOrvelCssToken::CreateText(ctkFunction, name);
  }
  return TOrvelCssToken::CreateText(ctkIdent, name);
}

std::unique_ptr<TOrvelCssToken> TOrvelCssTokenizer::ConsumeUrl() {
  auto token = TOrvelCssToken::Create(ctkUrl);
  SkipWhitespace();
  const auto badUrl = [this, &token]() {
    ConsumeBadUrlRemnants();
    token->Kind = ctkBadUrl;
    token->Value.clear();
    return std::move(token);
  };
  for (;;) {
    const uint32_t c = Consume();
    if (c == ')' || c == 0) return token;
    if (IsWhitespace(c)) {
      SkipWhitespace();
      if (Byte(Position) == ')') {
        ++Position;
        return token;
      }
      if (Position > Length) return token;
      return badUrl();
    }
    if (c == '"' || c == '\'' || c == '(' || IsNonPrintable(c)) return badUrl();
    if (c == '\\') {
      if (!IsValidEscape(c, PeekAt(0))) return badUrl();
      AppendUtf8CodePoint(token->Value, ConsumeEscapedCodePoint());
      continue;
    }
    AppendUtf8CodePoint(token->Value, c);
  }
}

void TOrvelCssTokenizer::ConsumeBadUrlRemnants() {
  for (;;) {
    const uint32_t c = Consume();
    if (c == ')' || c == 0) return;
    if (IsValidEscape(c, PeekAt(0))) ConsumeEscapedCodePoint();
  }
}

std::unique_ptr<TOrvelCssToken> TOrvelCssTokenizer::NextToken() {
  SkipComments();
  const int32_t start = Position;
  const uint32_t c = Consume();
  std::unique_ptr<TOrvelCssToken> token;
  switch (c) {
    case 0:
      return TOrvelCssToken::Create(ctkEof);
    case '\t':
    case '\n':
    case ' ':
      SkipWhitespace();
      token = TOrvelCssToken::Create(ctkWhitespace);
      break;
    case '"':
    case '\'':
      token = ConsumeString(static_cast<char>(c));
      break;
    case '#': {
      const uint32_t next = PeekAt(0), second = PeekAt(1);
      if (IsNameCodePoint(next) || IsValidEscape(next, second)) {
        token = TOrvelCssToken::Create(ctkHash);
        token->IsIdHash = WouldStartIdentifier(next, second, PeekAt(2));
        token->Value = ConsumeName();
      } else {
        token = TOrvelCssToken::Create('#');
      }
      break;
    }
    case '+':
    case '.':
      if (WouldStartNumber(c, PeekAt(0), PeekAt(1))) {
        Reconsume();
        token = ConsumeNumeric();
      } else {
        token = TOrvelCssToken::Create(static_cast<int32_t>(c));
      }
      break;
    case '-':
      if (WouldStartNumber(c, PeekAt(0), PeekAt(1))) {
        Reconsume();
        token = ConsumeNumeric();
      } else if (Byte(Position) == '-' && Byte(Position + 1) == '>') {
        Position += 2;
        token = TOrvelCssToken::Create(ctkCdc);
      } else if (WouldStartIdentifier(c, PeekAt(0), PeekAt(1))) {
        Reconsume();
        token = ConsumeIdentLike();
      } else {
        token = TOrvelCssToken::Create('-');
      }
      break;
    case '<':
      if (Byte(Position) == '!' && Byte(Position + 1) == '-' && Byte(Position + 2) == '-') {
        Position += 3;
        token = TOrvelCssToken::Create(ctkCdo);
      } else {
        token = TOrvelCssToken::Create('<');
      }
      break;
    case '@':
      if (WouldStartIdentifier(PeekAt(0), PeekAt(1), PeekAt(2))) {
        token = TOrvelCssToken::Create(ctkAtKeyword);
        token->Value = ConsumeName();
      } else {
        token = TOrvelCssToken::Create('@');
      }
      break;
    case '\\':
      if (Byte(Position) == '\n') {
        token = TOrvelCssToken::Create('\\');
      } else {
        Reconsume();
        token = ConsumeIdentLike();
      }
      break;
    default:
      if (IsDigit(c)) {
        Reconsume();
        token = ConsumeNumeric();
      } else if (IsNameStart(c)) {
        Reconsume();
        token = ConsumeIdentLike();
      } else {
        token = TOrvelCssToken::Create(static_cast<int32_t>(c));
      }
      break;
  }
  token->Representation.assign(Text, static_cast<size_t>(start) - 1, static_cast<size_t>(Position - start));
  return token;
}

}  // namespace orvel
