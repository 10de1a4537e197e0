#pragma once
// Orvel.CssParser: the parsing layer over the token lists of the tokenizer. It builds component
// values (functions and simple blocks with their contents as children), cuts a token list into
// raw rules and a block's contents into raw declarations and nested rules, and offers the
// token-list utilities that the selector, media and value parsers share. Nothing here interprets
// selectors, media queries or values, and nothing raises: malformed input drops the smallest unit.
#include "engine/css/CssTokenizer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvel {

// Blocks and functions nest at most this deep. Deeper openers are not built into component
// values: they stay flat tokens (opener, contents and closer) inside the deepest block, which
// still ends at its own closer. This keeps every walk over a tree of component values bounded.
inline constexpr int32_t kMaxCssNestingDepth = 128;

enum TOrvelCssRawRuleKind : uint8_t {
  rrkQualified = 0,
  rrkAtRule = 1,
};

class TOrvelCssRawRule {
 public:
  TOrvelCssRawRuleKind Kind = rrkQualified;
  std::string Name;                       // an at-rule's name without "@", as written; empty otherwise
  TOrvelCssTokenList Prelude;             // the component values before the block or ";", white space kept
  std::unique_ptr<TOrvelCssToken> Block;  // a ctkBraceBlock with the contents, or null when the rule had none
};
using TOrvelCssRawRuleList = std::vector<std::unique_ptr<TOrvelCssRawRule>>;

struct TOrvelCssRawDeclaration {
  std::string Name;          // the property name folded to ASCII lower case
  TOrvelCssTokenList Value;  // the component values after ":", trimmed, without "!important"
  bool Important = false;    // the value ended in "!" and "important" (white space between allowed)
};
using TOrvelCssRawDeclarationList = std::vector<TOrvelCssRawDeclaration>;

// Decides whether a whitespace token stays, given its neighbours in its list (either may be null).
using TOrvelCssKeepWhitespace = bool (*)(const TOrvelCssToken* before, const TOrvelCssToken* after);

// Flags of NormalizeCssTokens and ParseCssComponentValues.
inline constexpr uint32_t kCssBuildComponentValues = 1;
inline constexpr uint32_t kCssStripWhitespace = 2;

// The rules of a flat token list or of a list of component values; the input stays unchanged.
// At the top level CDO and CDC tokens between rules are skipped.
TOrvelCssRawRuleList ParseCssRules(const TOrvelCssTokenList& tokens, bool topLevel);
// The same for a caller that is done with the list: its tokens are moved into the rules instead of
// copied, and the list is left empty.
TOrvelCssRawRuleList ParseCssRules(TOrvelCssTokenList&& tokens, bool topLevel);

// The declarations and the nested rules (those beginning with "&", and at-rules) of a block's
// contents; invalid declarations are dropped.
void ParseCssDeclarations(const TOrvelCssTokenList& tokens, TOrvelCssRawDeclarationList& declarations,
                          TOrvelCssRawRuleList& rules);
// The same, moving the tokens out of a list that the caller is done with.
void ParseCssDeclarations(TOrvelCssTokenList&& tokens, TOrvelCssRawDeclarationList& declarations,
                          TOrvelCssRawRuleList& rules);

// Tokenizes the text and applies NormalizeCssTokens.
TOrvelCssTokenList ParseCssComponentValues(std::string_view text, uint32_t flags,
                                           TOrvelCssKeepWhitespace keepWhitespace);
// kCssBuildComponentValues runs BuildComponentValues, then kCssStripWhitespace runs
// StripWhitespaceTokens with the callback. Returns the same list.
TOrvelCssTokenList& NormalizeCssTokens(TOrvelCssTokenList& tokens, uint32_t flags,
                                       TOrvelCssKeepWhitespace keepWhitespace);
// Replaces the flat tokens of the list, in place, by the component values read from them.
void BuildComponentValues(TOrvelCssTokenList& tokens);
// Removes whitespace tokens at every depth unless the callback keeps them; without a callback all
// go. In a list of at most 50 tokens the neighbours are those of the list as it is at that moment,
// in a longer one those of the list before any removal.
void StripWhitespaceTokens(TOrvelCssTokenList& tokens, TOrvelCssKeepWhitespace keepWhitespace);

// The token at the 0-based index, a negative index counting from the end; null outside the list.
TOrvelCssToken* TokenAtIndex(const TOrvelCssTokenList& tokens, int32_t index);
// Removes count tokens from the index (negative: from the end), the count cut at the end of the list.
void DeleteTokenRange(TOrvelCssTokenList& tokens, int32_t index, int32_t count);
// Removes trailing, then leading whitespace tokens.
void TrimWhitespaceTokens(TOrvelCssTokenList& tokens);
// Moves the index over whitespace tokens; true when it moved.
bool SkipWhitespaceTokens(const TOrvelCssTokenList& tokens, int32_t& index);
// A deep copy, children included; null for null.
std::unique_ptr<TOrvelCssToken> CloneCssToken(const TOrvelCssToken* token);
// Appends deep copies of every token of the source to the target.
void CloneCssTokens(const TOrvelCssTokenList* source, TOrvelCssTokenList& target);
// One part per comma-separated piece at the top level (N commas give N + 1 parts, empty ones
// included). The parts point into the input list, which keeps owning the tokens.
std::vector<std::vector<TOrvelCssToken*>> SplitTokensAtCommas(const TOrvelCssTokenList& tokens);
// False for an empty list and when any token at any depth is ")", "]", "}", a bad string or a bad
// url, or a function or block without children.
bool IsCssAnyValue(const TOrvelCssTokenList& tokens);
// The same test from the index to the end, where "!" and ";" at the top level also fail it; false
// when the index lies outside the list.
bool IsCssAnyValueFrom(const TOrvelCssTokenList& tokens, int32_t index);

// Alive for one parse; the entry points above are the usual way in. The steps are public so that
// conformance tests can drive "parse one rule" and "parse one declaration" directly.
class TOrvelCssParser {
 public:
  // Reads the list without changing it; component values are copied out of it.
  explicit TOrvelCssParser(const TOrvelCssTokenList& tokens) : Tokens(tokens) {}
  // Reads a list that the caller gives up: tokens are moved out of it as they are consumed, and
  // a consumed token is never read again. The list must outlive the parser.
  explicit TOrvelCssParser(TOrvelCssTokenList&& tokens) : Tokens(tokens), Consumable(&tokens) {}

  // The token at Index, advancing; null at the end (whose kind counts as ctkEof).
  const TOrvelCssToken* Next();
  void Reconsume() { --Index; }
  int32_t NextKind() const;  // the kind of the token Next would return, ctkEof at the end
  void SkipWhitespace();

  std::unique_ptr<TOrvelCssToken> ConsumeComponentValue();
  TOrvelCssRawRuleList ConsumeListOfRules(bool topLevel);
  std::unique_ptr<TOrvelCssRawRule> ConsumeAtRule();
  std::unique_ptr<TOrvelCssRawRule> ConsumeQualifiedRule();  // null when the input ends before a block
  void ConsumeListOfDeclarations(TOrvelCssRawDeclarationList& declarations, TOrvelCssRawRuleList& rules);
  // A declaration from a list that begins with its name's ident; an invalid one has an empty Name.
  static TOrvelCssRawDeclaration ConsumeDeclaration(TOrvelCssTokenList tokens);

 private:
  // The token just read: the token itself when the list may be consumed, else a deep copy.
  std::unique_ptr<TOrvelCssToken> TakeCurrent();
  void ConsumeContents(TOrvelCssToken& value, char closer);
  bool ConsumeRuleBlockOrPrelude(TOrvelCssRawRule& rule);

  const TOrvelCssTokenList& Tokens;          // the list being read; owned by the caller
  size_t Index = 0;                          // 0-based position of the next token
  int32_t Depth = 0;                         // blocks and functions being built around the current token
  TOrvelCssTokenList* Consumable = nullptr;  // the list when tokens may be moved out of it
};

}  // namespace orvel
