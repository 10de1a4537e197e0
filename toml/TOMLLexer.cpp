/*
 * Splits TOML text into tokens one at a time: NextToken skips blanks and comments, then chooses a
 * reader by the first byte and leaves the token's kind, text and position in the caller's TToken.
 * Advance is the only step that moves Position, and it keeps Line and Column current for the error
 * messages. When KeyMode is set, digits, '-' and letters are read as bare key words and never as
 * numbers or dates. Strings come out decoded, while numbers and date-times are checked for form
 * but kept as written. Every error is raised as ETOMLParserException through Fail.
 */
#include "toml/TOMLLexer.h"

#include "platform/log/Format.h"
#include "toml/TOMLTypes.h"

namespace tomllib {

namespace {

// The underscore counts as a letter, so a bare word may begin with '_'.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBareKeyByte(char c) { return IsLetter(c) || IsDigit(c) || c == '-'; }
bool IsBinaryDigit(char c) { return c == '0' || c == '1'; }
bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// The bytes that may follow a date-time; '\0' is also what the position helper in TryReadDateTime
// gives past the end of input, so a value at the very end is accepted.
bool IsValueEnd(char c) {
  return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '#' || c == ',' || c == ']' || c == '}';
}

// Marked noreturn, so no caller goes on after an error.
[[noreturn]] void Fail(const std::string& message) { throw ETOMLParserException(message); }

// Writes one code point as one to four UTF-8 bytes, chosen by its size; for example U+00E9 gives
// 0xC3 0xA9. Larger values are kept out by ReadUnicodeEscape before this is called.
void AppendUtf8(uint32_t codePoint, std::string& out) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// The caller checks IsHexDigit first, so any byte that reaches the last line is an upper-case 'A'
// to 'F'.
uint32_t HexValue(char c) {
  if (IsDigit(c)) return static_cast<uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
  return static_cast<uint32_t>(c - 'A' + 10);
}

}  // namespace

// The names are looked up by the enum's numeric value, so their order follows TTokenType; a value
// past the table gives "ttUnknown".
const char* TokenTypeName(TTokenType type) {
  static const char* const kNames[] = {"ttEOF",      "ttString",    "ttInteger", "ttFloat",   "ttBoolean",
                                       "ttDateTime", "ttEqual",     "ttDot",     "ttComma",   "ttLBracket",
                                       "ttRBracket", "ttLBrace",    "ttRBrace",  "ttNewLine", "ttWhitespace",
                                       "ttComment",  "ttIdentifier"};
  auto index = static_cast<size_t>(type);
  return index < sizeof kNames / sizeof kNames[0] ? kNames[index] : "ttUnknown";
}

// At the end of input it returns '\0' and does not move, so readers that look past the end stop on
// a byte that is not a digit or a quote.
char TTOMLLexer::Advance() {
  if (AtEnd()) return '\0';
  char c = Input[Position++];
  if (c == '\n') {
    ++Line;
    Column = 1;
  } else {
    ++Column;
  }
  return c;
}

// A comment is skipped up to its newline but not over it, so the line still ends with a ttNewLine
// token. Inside a comment, control bytes other than tab are refused, except a carriage return
// directly before a line feed.
void TTOMLLexer::SkipBlanksAndComments() {
  while (!AtEnd()) {
    char c = Peek();
    if (c == ' ' || c == '\t') {
      Advance();
    } else if (c == '#') {
      Advance();
      while (!AtEnd() && Peek() != '\n') {
        auto b = static_cast<unsigned char>(Peek());
        bool control = (b < 32 && b != '\t') || b == 127;
        if (control && !(b == '\r' && Peek(1) == '\n')) {
          Fail(platform::FormatText("Control character in comment at line %d, column %d", Line, Column));
        }
        Advance();
      }
    } else {
      return;
    }
  }
}

// Value is cleared first because the readers append to it. Line and Column are stored after the
// token is read, so they give the position just after its end.
void TTOMLLexer::NextToken(TToken& token) {
  SkipBlanksAndComments();
  token.Value.clear();
  auto single = [&](TTokenType type) {
    token.Value = Advance();
    token.TokenType = type;
  };
  if (AtEnd()) {
    token.TokenType = ttEOF;
  } else {
    char c = Peek();
    switch (c) {
      case '\n':
        Advance();
        token.TokenType = ttNewLine;
        break;
      // A carriage return counts only as part of CRLF, which makes one ttNewLine token.
      case '\r':
        if (Peek(1) != '\n') Fail(platform::FormatText("Bare carriage return at line %d, column %d", Line, Column));
        Advance();
        Advance();
        token.TokenType = ttNewLine;
        break;
      case '"':
      case '\'':
        // Keys may be quoted with one quote but not with three.
        if (KeyMode && Peek(1) == c && Peek(2) == c) {
          Fail(platform::FormatText("Multiline strings are not allowed in keys at line %d, column %d", Line, Column));
        }
        ReadString(token);
        break;
      // Outside key mode a sign begins a number, or +inf, -nan and the like; in a key only '-' may
      // begin a bare word.
      case '+':
      case '-':
        if (!KeyMode) {
          ReadNumber(token);
        } else if (c == '-') {
          ReadBareWord(token);
        } else {
          Fail(platform::FormatText("Unexpected character in bare key: %s at line %d, column %d", std::string(1, c),
                                    Line, Column));
        }
        break;
      case ',':
        single(ttComma);
        break;
      case '.':
        single(ttDot);
        break;
      case '=':
        single(ttEqual);
        break;
      case '[':
        single(ttLBracket);
        break;
      case ']':
        single(ttRBracket);
        break;
      case '{':
        single(ttLBrace);
        break;
      case '}':
        single(ttRBrace);
        break;
      default:
        // Outside key mode a date-time is tried first, since ReadNumber alone would stop at the
        // '-' of "1979-05-27" after taking 1979.
        if (IsDigit(c)) {
          if (KeyMode) {
            ReadBareWord(token);
          } else if (!TryReadDateTime(token)) {
            ReadNumber(token);
          }
        } else if (IsLetter(c)) {
          ReadBareWord(token);
          // Only inf and nan become floats here; true and false stay ttIdentifier.
          if (!KeyMode && (token.Value == "inf" || token.Value == "nan")) token.TokenType = ttFloat;
        } else {
          Fail(platform::FormatText("Unexpected character: %s at line %d, column %d", std::string(1, c), Line, Column));
        }
    }
  }
  token.Line = Line;
  token.Column = Column;
}

// '.' is not a bare key byte, so "a.b" in a key, like "1.2", comes out as a word, a dot and a
// word.
void TTOMLLexer::ReadBareWord(TToken& token) {
  size_t start = Position;
  while (IsBareKeyByte(Peek())) Advance();
  token.Value.assign(Input.substr(start, Position - start));
  token.TokenType = ttIdentifier;
}

// Value gets the decoded content without its quotes. Three quotes open a multi-line string, whose
// line break right after the opening is dropped; literal strings, opened with a single quote, take
// every byte as it stands.
void TTOMLLexer::ReadString(TToken& token) {
  const char quote = Advance();
  const bool literal = quote == '\'';
  bool multiLine = false;
  if (Peek() == quote && Peek(1) == quote) {
    multiLine = true;
    Advance();
    Advance();
    if (Peek() == '\n') {
      Advance();
    } else if (Peek() == '\r' && Peek(1) == '\n') {
      Advance();
      Advance();
    }
  }
  std::string& out = token.Value;
  token.TokenType = ttString;
  while (!AtEnd()) {
    char c = Peek();
    // In a multi-line string one or two quotes are content; only three together close it.
    if (c == quote) {
      if (!multiLine) {
        Advance();
        return;
      }
      if (Peek(1) == quote && Peek(2) == quote) {
        Advance();
        Advance();
        Advance();
        return;
      }
    }
    if (!multiLine && (c == '\n' || c == '\r')) Fail("Newlines are not allowed in single-line strings");
    auto b = static_cast<unsigned char>(c);
    // Control bytes other than tab are refused; a multi-line string lets carriage returns and line
    // feeds through.
    if (((b < 32 && b != '\t') || b == 127) && !(multiLine && (c == '\n' || c == '\r'))) {
      Fail("Unescaped control character in string");
    }
    if (literal || c != '\\') {
      out += Advance();
      continue;
    }
    Advance();  // the backslash
    // The blank run after the backslash is swallowed only if it holds a line break, so "a
    // \<newline>   b" gives "a b"; a backslash before blanks alone goes on to the escape switch.
    if (multiLine) {
      // A backslash that ends a line swallows the line break and the blanks around it.
      size_t run = Position;
      bool lineBreak = false;
      while (run < Input.size() &&
             (Input[run] == ' ' || Input[run] == '\t' || Input[run] == '\n' || Input[run] == '\r')) {
        lineBreak = lineBreak || Input[run] == '\n' || Input[run] == '\r';
        ++run;
      }
      if (lineBreak) {
        while (Position < run) Advance();
        continue;
      }
    }
    char escape = Peek();
    switch (escape) {
      case 'b':
        out += '\b';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'f':
        out += '\f';
        break;
      case 'r':
        out += '\r';
        break;
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case 'u':
      case 'U':
        Advance();
        ReadUnicodeEscape(escape == 'u' ? 4 : 8, out);
        continue;
      default:
        Fail("Invalid escape sequence");
    }
    Advance();
  }
  // The input ended before the closing quote or quotes.
  Fail("Unterminated string");
}

void TTOMLLexer::ReadUnicodeEscape(int digits, std::string& out) {
  uint32_t codePoint = 0;
  for (int i = 0; i < digits; ++i) {
    if (AtEnd()) Fail("Unexpected end of input in Unicode escape");
    char c = Peek();
    if (!IsHexDigit(c)) Fail("Invalid Unicode escape sequence");
    codePoint = codePoint * 16 + HexValue(c);  // eight digits at most: fits in 32 bits
    Advance();
  }
  // The range is checked only once every digit was read, so a bad digit or the end of input is
  // reported as such even after digits that are already out of range.
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) Fail("Invalid Unicode code point");
  AppendUtf8(codePoint, out);
}

// The run of digits and underscores is appended to text before it is checked, so the token keeps
// its underscores. "1_000" passes, while "", "_1", "1_" and "1__0" each fail.
void TTOMLLexer::TakeDigitRun(std::string& text, bool (*isDigit)(char), const char* word) {
  size_t start = Position;
  while (isDigit(Peek()) || Peek() == '_') Advance();
  std::string_view run = Input.substr(start, Position - start);
  text += run;
  if (run.empty()) Fail(platform::FormatText("Invalid %s: missing digits", word));
  if (run.front() == '_' || run.back() == '_') Fail(platform::FormatText("Invalid %s: misplaced underscore", word));
  if (run.find("__") != std::string_view::npos) {
    Fail(platform::FormatText("Invalid %s: consecutive underscores", word));
  }
}

// The token's text keeps the sign, base prefix and underscores as written; it is not converted to
// a value here.
void TTOMLLexer::ReadNumber(TToken& token) {
  std::string& text = token.Value;
  bool sign = false;
  if (Peek() == '+' || Peek() == '-') {
    text += Advance();
    sign = true;
  }
  if (sign && (Peek() == 'i' || Peek() == 'n')) {
    const char* word = Peek() == 'i' ? "inf" : "nan";
    int taken = 0;
    while (taken < 3 && Peek() == word[taken]) {
      text += Advance();
      ++taken;
    }
    // Only a full "inf" or "nan" after the sign makes a float at once.
    if (taken == 3) {
      token.TokenType = ttFloat;
      return;
    }
  }
  if (Peek() == '0' && (Peek(1) == 'B' || Peek(1) == 'O' || Peek(1) == 'X'))
    Fail("Integer base prefixes must be lowercase");
  // A base prefix allows no sign, and its digit test follows the base: 0b takes 0 and 1, 0o takes
  // 0 to 7, and 0x takes hex digits.
  if (Peek() == '0' && (Peek(1) == 'b' || Peek(1) == 'o' || Peek(1) == 'x')) {
    if (sign) Fail("Non-decimal integers cannot have a sign");
    text += Advance();
    char base = Advance();
    text += base;
    TakeDigitRun(text, base == 'b' ? IsBinaryDigit : base == 'o' ? IsOctalDigit : IsHexDigit, "number");
    if (base == 'x' && (Peek() == '.' || Peek() == 'P' || Peek() == 'p')) {
      Fail("Hexadecimal floating-point values are not supported by TOML");
    }
    token.TokenType = ttInteger;
    return;
  }
  // Digits are counted without the underscores: "0" and "0.5" pass, but "007" and "0_1" fail as
  // leading zeros.
  size_t integerStart = text.size();
  TakeDigitRun(text, IsDigit, "number");
  size_t digits = 0;
  bool leadingZero = false;
  for (size_t i = integerStart; i < text.size(); ++i) {
    if (text[i] == '_') continue;
    if (digits == 0) leadingZero = text[i] == '0';
    ++digits;
  }
  if (digits > 1 && leadingZero) Fail("Leading zeros are not allowed in decimal integers");
  bool isFloat = false;
  // A fraction needs a digit after the dot, so in "1." the dot is left for the next token.
  if (Peek() == '.' && IsDigit(Peek(1))) {
    text += Advance();
    TakeDigitRun(text, IsDigit, "float");
    isFloat = true;
  }
  // An exponent may carry a sign but must have digits, so "1e" fails.
  if (Peek() == 'e' || Peek() == 'E') {
    text += Advance();
    if (Peek() == '+' || Peek() == '-') text += Advance();
    TakeDigitRun(text, IsDigit, "exponent");
    isFloat = true;
  }
  token.TokenType = isFloat ? ttFloat : ttInteger;
}

// Looks ahead by index only, so when it returns false nothing has been consumed and ReadNumber
// starts from the same byte. It accepts a date, a date with a time after 'T', 't' or a blank, or a
// time alone, and a time may carry Z or an offset; "1979-05-27T07:32:00Z" ends 20 bytes on.
bool TTOMLLexer::TryReadDateTime(TToken& token) {
  auto at = [&](size_t i) { return i < Input.size() ? Input[i] : '\0'; };
  auto digitsAt = [&](size_t i, size_t count) {
    for (size_t k = 0; k < count; ++k) {
      if (!IsDigit(at(i + k))) return false;
    }
    return true;
  };
  // A time from i: hh:mm:ss with an optional fraction of at least one digit; returns its end or 0.
  auto scanTime = [&](size_t i) -> size_t {
    if (!(digitsAt(i, 2) && at(i + 2) == ':' && digitsAt(i + 3, 2) && at(i + 5) == ':' && digitsAt(i + 6, 2))) return 0;
    i += 8;
    if (at(i) == '.') {
      if (!IsDigit(at(i + 1))) return 0;
      ++i;
      while (IsDigit(at(i))) ++i;
    }
    return i;
  };
  size_t p = Position;
  // Only the shape YYYY-MM-DD is checked; the month and day values are not checked here.
  const bool hasDate =
      digitsAt(p, 4) && at(p + 4) == '-' && digitsAt(p + 5, 2) && at(p + 7) == '-' && digitsAt(p + 8, 2);
  bool hasTime = false;
  if (hasDate) {
    p += 10;
    char separator = at(p);
    if (separator == ' ' || separator == 'T' || separator == 't') {
      if (size_t end = scanTime(p + 1)) {
        p = end;
        hasTime = true;
      } else if (separator != ' ') {
        return false;  // after a blank the date may stand alone; after a T a time must follow
      }
    }
  } else if (size_t end = scanTime(p)) {
    p = end;
    hasTime = true;
  }
  if (!hasDate && !hasTime) return false;
  if (hasTime) {
    if (at(p) == 'Z' || at(p) == 'z') {
      ++p;
    } else if ((at(p) == '+' || at(p) == '-') && digitsAt(p + 1, 2) && at(p + 3) == ':' && digitsAt(p + 4, 2)) {
      p += 6;
    }
  }
  // A date-time must be followed by the end of a value: "1979-05-27x" is refused and then read as
  // a number instead.
  if (!IsValueEnd(at(p))) return false;
  token.Value.assign(Input.substr(Position, p - Position));
  token.TokenType = ttDateTime;
  while (Position < p) Advance();
  return true;
}

}  // namespace tomllib
