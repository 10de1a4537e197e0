#pragma once
// Orvel.CssTokenizer: CSS text to a flat list of tokens, and the token class that also carries the
// component values (functions and simple blocks with their contents) that the rule parser builds.
//
// Delimiters, brackets, punctuation and white space are not kinds of their own: a delimiter
// token's kind is its character's code, white space being 32. Every token keeps its exact source
// text in Representation; comments leave no token and no trace.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

// Values of TOrvelCssToken::Kind. Every kind below -99 is a component value; a block's kind is
// -100 minus the code of its opening character. Delimiters use their character code, 1 to 127.
enum TOrvelCssTokenKind : int32_t {
  ctkEof = -1,  // end of input; never stored in a token list
  ctkCdc = -8,  // "-->"
  ctkCdo = -9,  // "<!--"
  ctkDimension = -10,
  ctkPercentage = -11,
  ctkNumber = -12,
  ctkBadUrl = -13,
  ctkUrl = -14,
  ctkBadString = -15,
  ctkString = -16,
  ctkHash = -17,
  ctkAtKeyword = -18,
  ctkFunction = -19,  // flat: a name directly followed by "(", which belongs to the token
  ctkIdent = -20,
  ctkWhitespace = 32,  // a run of spaces, tabs and line feeds
  ctkFunctionValue = -100,
  ctkParenBlock = -100 - '(',
  ctkBracketBlock = -100 - '[',
  ctkBraceBlock = -100 - '{',
};

// NumberType values: whether the source text of a number had a fraction or an exponent.
inline constexpr uint8_t kCssIntegerNumber = 0;
inline constexpr uint8_t kCssRealNumber = 1;

class TOrvelCssToken;
using TOrvelCssTokenList = std::vector<std::unique_ptr<TOrvelCssToken>>;

class TOrvelCssToken {
 public:
  explicit TOrvelCssToken(int32_t kind) : Kind(kind) {}

  static std::unique_ptr<TOrvelCssToken> Create(int32_t kind);
  static std::unique_ptr<TOrvelCssToken> CreateNumeric(int32_t kind, float number, uint8_t numberType,
                                                       std::string_view text);
  static std::unique_ptr<TOrvelCssToken> CreateText(int32_t kind, std::string_view text);

  bool IsComponentValue() const { return Kind < -99; }
  // An ident's name folded to ASCII lower case (a custom property name "--x" unchanged); the
  // empty string for every other kind. Value parsers compare keywords through it.
  std::string KeywordText() const;
  // The token as CSS text: a plain token its Representation; a function its name, "(", its
  // children and ")"; a block its brackets around its children. Spaced puts one space between
  // children.
  std::string SerializeCss(bool spaced) const;

  int32_t Kind;                            // a TOrvelCssTokenKind or a delimiter's character code
  std::string Value;                       // names, string and url contents, a hash's name, a unit; escapes resolved
  float Number = 0;                        // the value of a number, percentage or dimension
  uint8_t NumberType = kCssIntegerNumber;  // always integer for a percentage
  bool IsIdHash = false;                   // a hash whose name would start an identifier
  std::string Representation;              // the exact source text; empty for built component values
  TOrvelCssTokenList Children;             // a function's arguments or a block's contents; empty for other kinds
};

// The text with every NUL replaced by U+FFFD, every form feed by a line feed and every CR or CR LF
// by one line feed.
std::string PreprocessCssInput(std::string_view text);

// The whole text as tokens in source order, without the end token. Never fails.
TOrvelCssTokenList TokenizeCss(std::string_view text);

// The concatenated SerializeCss of count tokens from the 0-based start (a negative count runs to
// the end); spaced puts one space between tokens.
std::string SerializeCssTokens(const TOrvelCssTokenList& tokens, int32_t start, int32_t count, bool spaced);

// ")" for "(", "]" for "[", "}" for "{"; any other character unchanged.
char ClosingBracketOf(char c);

// Alive for one tokenization; TokenizeCss is the usual entry.
class TOrvelCssTokenizer {
 public:
  explicit TOrvelCssTokenizer(std::string_view text);

  // The next token; a ctkEof token once the input is used up.
  std::unique_ptr<TOrvelCssToken> NextToken();

 private:
  char Byte(int32_t position) const { return Text[static_cast<size_t>(position) - 1]; }
  uint32_t Consume();
  void Reconsume();
  uint32_t PeekAt(int32_t offset) const;  // the code point offset code points ahead, 0 = the next
  void SkipComments();
  void SkipWhitespace();
  uint32_t ConsumeEscapedCodePoint();
  std::string ConsumeName();
  std::unique_ptr<TOrvelCssToken> ConsumeString(char ending);
  std::unique_ptr<TOrvelCssToken> ConsumeNumeric();
  std::unique_ptr<TOrvelCssToken> ConsumeIdentLike();
  std::unique_ptr<TOrvelCssToken> ConsumeUrl();
  void ConsumeBadUrlRemnants();

  std::string Text;          // the preprocessed input followed by three NUL bytes
  int32_t Length = 0;        // of the preprocessed input, without the NULs
  int32_t Position = 1;      // 1-based byte position of the next code point
  int32_t LastPosition = 1;  // where the code point consumed last began, for reconsuming
  uint32_t Current = 0;      // the code point consumed last; 0 after the end
};

}  // namespace orvel
