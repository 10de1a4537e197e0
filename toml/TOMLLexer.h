#pragma once
// Cuts TOML text into tokens. It works on bytes: the text is taken as UTF-8 but never decoded or
// validated, so every position and column below counts bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace tomllib {

enum TTokenType : int32_t {
  ttEOF = 0,
  ttString = 1,    // any string form; the text is the decoded string
  ttInteger = 2,   // text as written (sign, prefix and underscores kept)
  ttFloat = 3,     // text as written, also "inf", "nan", "+inf", "-inf", "+nan", "-nan"
  ttBoolean = 4,   // never produced: true and false come as identifiers
  ttDateTime = 5,  // text as written
  ttEqual = 6,
  ttDot = 7,
  ttComma = 8,
  ttLBracket = 9,
  ttRBracket = 10,
  ttLBrace = 11,
  ttRBrace = 12,
  ttNewLine = 13,     // LF, or CR LF
  ttWhitespace = 14,  // never produced
  ttComment = 15,     // never produced
  ttIdentifier = 16,  // a bare word: a bare key in key mode, a word such as true in value mode
};

// The member name as it appears in parser messages ("ttRBracket").
const char* TokenTypeName(TTokenType type);

struct TToken {
  TTokenType TokenType = ttEOF;
  std::string Value;  // the token text
  int32_t Line = 1;   // position of the first byte after the token (1-based)
  int32_t Column = 1;
};

class TTOMLLexer {
 public:
  explicit TTOMLLexer(std::string_view text) : Input(text) {}

  // Skips blanks and comments and reads the next token into the given one (its text buffer is
  // reused). Raises ETOMLParserException on every lexical error.
  void NextToken(TToken& token);

  // Key mode reads a word or number-like word as a bare key; value mode reads numbers, date-times
  // and words. The parser switches it between tokens.
  bool KeyMode = false;

 private:
  char Peek(size_t ahead = 0) const {
    size_t at = Position + ahead;
    return at < Input.size() ? Input[at] : '\0';
  }
  bool AtEnd() const { return Position >= Input.size(); }
  char Advance();

  void SkipBlanksAndComments();
  void ReadString(TToken& token);
  void ReadUnicodeEscape(int digits, std::string& out);
  void ReadBareWord(TToken& token);
  void ReadNumber(TToken& token);
  void TakeDigitRun(std::string& text, bool (*isDigit)(char), const char* word);
  bool TryReadDateTime(TToken& token);

  std::string_view Input;  // the whole text, not owned
  size_t Position = 0;     // 0-based index of the next byte
  int32_t Line = 1;
  int32_t Column = 1;
};

}  // namespace tomllib
