#include "engine/css/CssTokenizer.h"

#include "engine/base/StrUtils.h"
#include "engine/base/Utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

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
// Which bytes are ASCII name code points, looked up once per byte of a name.
constexpr auto kAsciiNameBytes = [] {
  std::array<bool, 256> table{};
  for (uint32_t c = 0; c < 0x80; ++c) table[c] = IsNameCodePoint(c);
  return table;
}();
constexpr bool IsAsciiNameByte(char b) { return kAsciiNameBytes[static_cast<unsigned char>(b)]; }
constexpr bool IsNonPrintable(uint32_t c) { return c <= 8 || c == 11 || (c >= 14 && c <= 31) || c == 127; }
constexpr bool IsValidEscape(uint32_t first, uint32_t second) { return first == '\\' && second != '\n'; }
// Bytes that an unquoted url takes as they are: printable ASCII other than white space, quotes,
// brackets and "\\".
constexpr bool IsPlainUrlByte(char b) {
  const auto c = static_cast<unsigned char>(b);
  return c > ' ' && c < 0x7F && c != '"' && c != '\'' && c != '(' && c != ')' && c != '\\';
}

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

// The value of a number's text without its sign (digits, fraction, exponent), correctly rounded.
// A text beyond what a double holds gives a value past the limit when its integer part is not
// zero (it overflowed), else 0 (it underflowed).
double ConvertUnsignedCssNumber(std::string_view text) {
  // Most numbers have a few digits and perhaps a fraction: the digits as an integer below 2^53
  // and ten to the fraction's length are both exact, so their quotient is the correctly rounded
  // value, the one from_chars gives too.
  constexpr size_t kExactDigits = 15;
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  uint64_t digits = 0;
  size_t digitCount = 0, fractionDigits = 0, i = 0;
  for (; i < text.size() && IsDigit(static_cast<unsigned char>(text[i])); ++i, ++digitCount) {
    digits = digits * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(static_cast<unsigned char>(text[i])); ++i, ++digitCount, ++fractionDigits) {
      digits = digits * 10 + static_cast<uint64_t>(text[i] - '0');
    }
  }
  if (i == text.size() && digitCount <= kExactDigits) {
    return static_cast<double>(digits) / kPowersOfTen[fractionDigits];
  }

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
  size_t exponentAt = 0;
  while (exponentAt < text.size() && text[exponentAt] != 'e' && text[exponentAt] != 'E') ++exponentAt;
  double magnitude = ConvertUnsignedCssNumber(text.substr(0, exponentAt));
  if (magnitude == 0) return 0;  // also for "-0"
  if (exponentAt < text.size()) {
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

// The Value of the token being read. It stays a part of the source text while it equals the
// source byte for byte, so most values are never copied; from the first escape, skipped or
// replaced byte on it is built in the store's own text.
class TValueText {
 public:
  TValueText(std::string_view source, std::string& own, int32_t position)
      : Source(source), Own(own), Start(static_cast<size_t>(position) - 1), End(Start) {}

  // The source bytes from the 1-based position from up to, not including, to.
  void AppendSource(int32_t from, int32_t to) {
    const auto first = static_cast<size_t>(from) - 1, last = static_cast<size_t>(to) - 1;
    if (!IsOwn && first == End) {
      End = last;
      return;
    }
    MoveToOwn();
    Own.append(Source.substr(first, last - first));
  }
  void AppendCodePoint(uint32_t c) {
    MoveToOwn();
    AppendUtf8CodePoint(Own, c);
  }
  // Forgets what was collected: the value is empty.
  void Clear() {
    if (IsOwn) Own.resize(OwnStart);
    IsOwn = false;
    End = Start;
  }
  TOrvelCssTokenizer::TValue Finish() const {
    if (IsOwn) return {static_cast<uint32_t>(OwnStart), static_cast<uint32_t>(Own.size() - OwnStart), true};
    return {static_cast<uint32_t>(Start), static_cast<uint32_t>(End - Start), false};
  }

 private:
  void MoveToOwn() {
    if (IsOwn) return;
    IsOwn = true;
    OwnStart = Own.size();
    Own.append(Source.substr(Start, End - Start));
  }

  std::string_view Source;
  std::string& Own;
  size_t Start;  // the source part: [Start, End)
  size_t End;
  bool IsOwn = false;
  size_t OwnStart = 0;  // where the value begins in the own text once it is there
};

// True when one of the eight bytes of the word is NUL, form feed or CR. A byte b of the word is
// zero when (b - 1) & ~b has its high bit set, and it equals c when b ^ c is zero.
bool HasByteToPreprocess(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighBits = 0x8080808080808080u;
  const auto hasZeroByte = [](uint64_t v) { return ((v - kOnes) & ~v & kHighBits) != 0; };
  return hasZeroByte(word) || hasZeroByte(word ^ (kOnes * '\f')) || hasZeroByte(word ^ (kOnes * '\r'));
}

// Appends the preprocessed text: NUL becomes U+FFFD, form feed a line feed, CR and CR LF one line
// feed. One pass that looks at eight bytes at a time; runs without such bytes go over whole.
void AppendPreprocessedCss(std::string& out, std::string_view text) {
  size_t runStart = 0, i = 0;
  while (i < text.size()) {
    if (i + 8 <= text.size()) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, sizeof word);
      if (!HasByteToPreprocess(word)) {
        i += 8;
        continue;
      }
    }
    const char c = text[i];
    if (c != '\0' && c != '\f' && c != '\r') {
      ++i;
      continue;
    }
    out.append(text.substr(runStart, i - runStart));
    if (c == '\0') {
      out += "\xEF\xBF\xBD";
    } else {
      out += '\n';
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    runStart = ++i;
  }
  out.append(text.substr(runStart));
}

}  // namespace

std::string PreprocessCssInput(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  AppendPreprocessedCss(result, text);
  return result;
}

TOrvelCssTokenList TokenizeCss(std::string_view text, uint32_t flags) {
  TOrvelCssTokenListBuilder builder(flags);
  TOrvelCssTokenizer tokenizer(text, builder);
  while (tokenizer.NextToken()) {
  }
  return builder.Finish();
}

// --- TOrvelCssTokenizer ---

TOrvelCssTokenizer::TOrvelCssTokenizer(std::string_view text, TOrvelCssTokenListBuilder& builder)
    : Builder(builder), Own(builder.Target().OwnText) {
  std::string& source = builder.Target().Source;
  source.reserve(std::min(text.size(), kMaxCssTextLength) + 3);
  AppendPreprocessedCss(source, text.substr(0, kMaxCssTextLength));
  if (source.size() > kMaxCssTextLength) source.resize(kMaxCssTextLength);
  Length = static_cast<int32_t>(source.size());
  source.append(3, '\0');
  Text = source;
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

bool TOrvelCssTokenizer::WouldStartIdentifierHere() const {
  // An ASCII byte other than "-" and "\\" decides alone.
  const auto first = static_cast<unsigned char>(Byte(Position));
  if (first < 0x80 && first != '-' && first != '\\') return IsNameStart(first);
  return WouldStartIdentifier(PeekAt(0), PeekAt(1), PeekAt(2));
}

bool TOrvelCssTokenizer::ConsumedAsWritten() const {
  // A byte that cannot be decoded reads as U+FFFD and takes one byte; U+FFFD written takes three.
  return Current != kReplacementCharacter || Position - LastPosition == 3;
}

std::string_view TOrvelCssTokenizer::TextOf(const TValue& value) const {
  return std::string_view(value.Own ? std::string_view(Own) : Text).substr(value.Start, value.Length);
}

void TOrvelCssTokenizer::SetValue(TOrvelCssTokenRecord& token, const TValue& value) {
  token.ValueStart = value.Start;
  token.ValueLength = value.Length;
  if (value.Own) token.Flags |= TOrvelCssTokenRecord::kValueIsOwn;
}

void TOrvelCssTokenizer::SkipComments() {
  const std::string_view text = Text.substr(0, static_cast<size_t>(Length));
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

TOrvelCssTokenizer::TValue TOrvelCssTokenizer::ConsumeName() {
  // Most names are plain ASCII and are taken as one run of the text.
  const int32_t start = Position;
  while (IsAsciiNameByte(Byte(Position))) ++Position;
  const auto stop = static_cast<unsigned char>(Byte(Position));
  if (Position > Length || (stop < 0x80 && stop != '\\')) {
    return TValue{static_cast<uint32_t>(start - 1), static_cast<uint32_t>(Position - start), false};
  }
  TValueText name(Text, Own, start);
  name.AppendSource(start, Position);

  for (;;) {
    const uint32_t c = Consume();
    if (IsNameCodePoint(c)) {
      if (ConsumedAsWritten()) {
        name.AppendSource(LastPosition, Position);
      } else {
        name.AppendCodePoint(c);
      }
    } else if (IsValidEscape(c, PeekAt(0))) {
      name.AppendCodePoint(ConsumeEscapedCodePoint());
    } else {
      Reconsume();
      return name.Finish();
    }
  }
}

void TOrvelCssTokenizer::ConsumeString(char ending, TOrvelCssTokenRecord& token) {
  token.Kind = ctkString;
  TValueText value(Text, Own, Position);
  for (;;) {
    // Plain ASCII runs go over in one piece.
    const int32_t runStart = Position;
    for (char b = Byte(Position);
         b != ending && b != '\n' && b != '\\' && b != '\0' && static_cast<unsigned char>(b) < 0x80;
         b = Byte(Position)) {
      ++Position;
    }
    value.AppendSource(runStart, Position);

    const uint32_t c = Consume();
    if (c == static_cast<unsigned char>(ending) || c == 0) break;
    if (c == '\n') {
      Reconsume();
      token.Kind = ctkBadString;
      value.Clear();
      break;
    }
    if (c == '\\') {
      if (Position > Length) continue;  // ends the string at the next round
      if (Byte(Position) == '\n') {
        ++Position;
      } else {
        value.AppendCodePoint(ConsumeEscapedCodePoint());
      }
      continue;
    }
    if (ConsumedAsWritten()) {
      value.AppendSource(LastPosition, Position);
    } else {
      value.AppendCodePoint(c);
    }
  }
  SetValue(token, value.Finish());
}

void TOrvelCssTokenizer::ConsumeNumeric(TOrvelCssTokenRecord& token) {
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
  token.Number = ConvertCssNumber(Text.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(Position - start)));

  if (WouldStartIdentifierHere()) {
    token.Kind = ctkDimension;
    token.NumberType = numberType;
    SetValue(token, ConsumeName());
  } else if (Byte(Position) == '%') {
    ++Position;
    token.Kind = ctkPercentage;
  } else {
    token.Kind = ctkNumber;
    token.NumberType = numberType;
  }
}

void TOrvelCssTokenizer::ConsumeIdentLike(TOrvelCssTokenRecord& token) {
  const TValue nameValue = ConsumeName();
  const std::string_view name = TextOf(nameValue);  // read before the own text grows again
  token.Kind = ctkIdent;
  SetValue(token, nameValue);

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
    return;
  }

  if (LowerEquals(name, "url") && Byte(Position) == '(') {
    ++Position;
    SkipWhitespace();
    if (Byte(Position) == '"' || Byte(Position) == '\'') {
      // A quoted url is a function; one white space byte stays for the whitespace token before
      // the string.
      if (IsWhitespace(static_cast<unsigned char>(Byte(Position - 1)))) --Position;
      token.Kind = ctkFunction;
      return;
    }
    token = TOrvelCssTokenRecord{};
    ConsumeUrl(token);
    return;
  }
  if (Byte(Position) == '(') {
    ++Position;
    token.Kind = ctkFunction;
  }
}

void TOrvelCssTokenizer::ConsumeUrl(TOrvelCssTokenRecord& token) {
  token.Kind = ctkUrl;
  SkipWhitespace();
  TValueText value(Text, Own, Position);
  for (;;) {
    // Runs of plain printable ASCII go over in one piece.
    const int32_t runStart = Position;
    while (IsPlainUrlByte(Byte(Position))) ++Position;
    value.AppendSource(runStart, Position);

    const uint32_t c = Consume();
    if (c == ')' || c == 0) break;
    if (IsWhitespace(c)) {
      SkipWhitespace();
      if (Byte(Position) == ')') {
        ++Position;
        break;
      }
      if (Position > Length) break;
      ConsumeBadUrlRemnants();
      token.Kind = ctkBadUrl;
      value.Clear();
      return;
    }
    if (c == '"' || c == '\'' || c == '(' || IsNonPrintable(c) || (c == '\\' && !IsValidEscape(c, PeekAt(0)))) {
      ConsumeBadUrlRemnants();
      token.Kind = ctkBadUrl;
      value.Clear();
      return;
    }
    if (c == '\\') {
      value.AppendCodePoint(ConsumeEscapedCodePoint());
    } else if (ConsumedAsWritten()) {
      value.AppendSource(LastPosition, Position);
    } else {
      value.AppendCodePoint(c);
    }
  }
  SetValue(token, value.Finish());
}

void TOrvelCssTokenizer::ConsumeBadUrlRemnants() {
  for (;;) {
    const uint32_t c = Consume();
    if (c == ')' || c == 0) return;
    if (IsValidEscape(c, PeekAt(0))) ConsumeEscapedCodePoint();
  }
}

bool TOrvelCssTokenizer::NextToken() {
  if (Byte(Position) == '/' && Byte(Position + 1) == '*') SkipComments();
  const int32_t start = Position;
  const uint32_t c = Consume();
  if (c == 0) return false;
  TOrvelCssTokenRecord token{};
  switch (c) {
    case '\t':
    case '\n':
    case ' ':
      SkipWhitespace();
      token.Kind = ctkWhitespace;
      break;
    case '"':
    case '\'':
      ConsumeString(static_cast<char>(c), token);
      break;
    case '#': {
      const uint32_t next = PeekAt(0), second = PeekAt(1);
      if (IsNameCodePoint(next) || IsValidEscape(next, second)) {
        token.Kind = ctkHash;
        if (WouldStartIdentifier(next, second, PeekAt(2))) token.Flags |= TOrvelCssTokenRecord::kIsIdHash;
        SetValue(token, ConsumeName());
      } else {
        token.Kind = '#';
      }
      break;
    }
    case '+':
    case '.':
      if (WouldStartNumber(c, PeekAt(0), PeekAt(1))) {
        Reconsume();
        ConsumeNumeric(token);
      } else {
        token.Kind = static_cast<int16_t>(c);
      }
      break;
    case '-':
      if (WouldStartNumber(c, PeekAt(0), PeekAt(1))) {
        Reconsume();
        ConsumeNumeric(token);
      } else if (Byte(Position) == '-' && Byte(Position + 1) == '>') {
        Position += 2;
        token.Kind = ctkCdc;
      } else if (WouldStartIdentifier(c, PeekAt(0), PeekAt(1))) {
        Reconsume();
        ConsumeIdentLike(token);
      } else {
        token.Kind = '-';
      }
      break;
    case '<':
      if (Byte(Position) == '!' && Byte(Position + 1) == '-' && Byte(Position + 2) == '-') {
        Position += 3;
        token.Kind = ctkCdo;
      } else {
        token.Kind = '<';
      }
      break;
    case '@':
      if (WouldStartIdentifierHere()) {
        token.Kind = ctkAtKeyword;
        SetValue(token, ConsumeName());
      } else {
        token.Kind = '@';
      }
      break;
    case '\\':
      if (Byte(Position) == '\n') {
        token.Kind = '\\';
      } else {
        Reconsume();
        ConsumeIdentLike(token);
      }
      break;
    default:
      if (IsDigit(c)) {
        Reconsume();
        ConsumeNumeric(token);
      } else if (IsNameStart(c)) {
        Reconsume();
        ConsumeIdentLike(token);
      } else {
        token.Kind = static_cast<int16_t>(c);  // below 128: every code point above starts a name
      }
      break;
  }
  token.TextStart = static_cast<uint32_t>(start - 1);
  token.TextLength = static_cast<uint32_t>(Position - start);
  Builder.AddFlat(token);
  return true;
}

}  // namespace orvel
