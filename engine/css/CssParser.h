#pragma once
// Orvel.CssParser: the parsing layer over the token lists of the tokenizer. It builds component
// values (functions and simple blocks with their contents as children), cuts a token list into
// raw rules and a block's contents into raw declarations and nested rules, and offers the
// token-list utilities that the selector, media and value parsers share. Nothing here interprets
// selectors, media queries or values, and nothing raises: malformed input drops the smallest unit.
//
// Rules and declarations copy no token: their preludes, blocks and values are views into the list
// they were parsed from (CssTokenList.h), and each rule and declaration keeps that list's store
// alive, so they stay valid on their own. A flat list (straight from TokenizeCss) is first built
// into component values in a store of its own; the fast road for a style sheet is to tokenize
// straight into component values (TokenizeCss with kCssBuildComponentValues, or
// ParseCssComponentValues) and parse those.
//
// How value parsers walk a list: by index over a TOrvelCssTokenSpan (TokenAtIndex when the index
// may lie outside), into a function's or block's Children(), with TrimWhitespaceTokens and
// SplitTokensAtCommas giving spans of the same tokens, SerializeCssTokens for CSS text, and
// StripWhitespaceTokens or CloneCssTokens where a list of their own is needed.
#include "engine/css/CssTokenizer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

enum TOrvelCssRawRuleKind : uint8_t {
  rrkQualified = 0,
  rrkAtRule = 1,
};

class TOrvelCssRawRule {
 public:
  TOrvelCssRawRuleKind Kind = rrkQualified;
  std::string_view Name;       // an at-rule's name without "@", as written; empty otherwise
  TOrvelCssTokenSpan Prelude;  // the component values before the block or ";", white space kept
  TOrvelCssToken Block;        // a ctkBraceBlock with the contents, or the null token when the rule had none
  TOrvelCssTokenOwner Tokens;  // keeps the tokens above (and the Name's text) alive
};
using TOrvelCssRawRuleList = std::vector<std::unique_ptr<TOrvelCssRawRule>>;

struct TOrvelCssRawDeclaration {
  std::string Name;            // the property name folded to ASCII lower case
  TOrvelCssTokenSpan Value;    // the component values after ":", trimmed, without "!important"
  bool Important = false;      // the value ended in "!" and "important" (white space between allowed)
  TOrvelCssTokenOwner Tokens;  // keeps the Value's tokens alive
};
using TOrvelCssRawDeclarationList = std::vector<TOrvelCssRawDeclaration>;

// Decides whether a whitespace token stays, given its neighbours in its list (either may be null).
using TOrvelCssKeepWhitespace = bool (*)(const TOrvelCssToken* before, const TOrvelCssToken* after);

// The rules of a flat token list or of a list of component values; the input stays unchanged.
// At the top level CDO and CDC tokens between rules are skipped.
TOrvelCssRawRuleList ParseCssRules(TOrvelCssTokenSpan tokens, bool topLevel);
// The same for a caller that is done with the list: the list is left empty (the rules keep what
// they refer to).
TOrvelCssRawRuleList ParseCssRules(TOrvelCssTokenList&& tokens, bool topLevel);

// The declarations and the nested rules (those beginning with "&", and at-rules) of a block's
// contents; invalid declarations are dropped.
void ParseCssDeclarations(TOrvelCssTokenSpan tokens, TOrvelCssRawDeclarationList& declarations,
                          TOrvelCssRawRuleList& rules);
// The same for a caller that is done with the list, which is left empty.
void ParseCssDeclarations(TOrvelCssTokenList&& tokens, TOrvelCssRawDeclarationList& declarations,
                          TOrvelCssRawRuleList& rules);

// Tokenizes the text and applies NormalizeCssTokens, in one pass where no callback is given.
TOrvelCssTokenList ParseCssComponentValues(std::string_view text, uint32_t flags,
                                           TOrvelCssKeepWhitespace keepWhitespace);
// kCssBuildComponentValues runs BuildComponentValues, then kCssStripWhitespace runs
// StripWhitespaceTokens with the callback. Returns the same list.
TOrvelCssTokenList& NormalizeCssTokens(TOrvelCssTokenList& tokens, uint32_t flags,
                                       TOrvelCssKeepWhitespace keepWhitespace);
// Replaces the flat tokens of the list by the component values read from them.
void BuildComponentValues(TOrvelCssTokenList& tokens);
// Removes whitespace tokens at every depth unless the callback keeps them; without a callback all
// go. In a list of at most 50 tokens the neighbours are those of the list as it is at that moment,
// in a longer one those of the list before any removal; neighbours are given as they are in the
// input, their children not yet stripped.
void StripWhitespaceTokens(TOrvelCssTokenList& tokens, TOrvelCssKeepWhitespace keepWhitespace);
// The same as a new list, the input left alone (a declaration's value, say).
[[nodiscard]] TOrvelCssTokenList StripWhitespaceTokens(TOrvelCssTokenSpan tokens,
                                                       TOrvelCssKeepWhitespace keepWhitespace);
// The same into a list being built: copies of the tokens are appended to the builder (several
// stripped lists can so share one store, each as the children of a block opened around it).
void AppendStrippedCssTokens(TOrvelCssTokenListBuilder& builder, TOrvelCssTokenSpan tokens,
                             TOrvelCssKeepWhitespace keepWhitespace);

// The token at the 0-based index, a negative index counting from the end; the null token outside
// the list.
TOrvelCssToken TokenAtIndex(TOrvelCssTokenSpan tokens, int32_t index);
TOrvelCssToken TokenAtIndex(TOrvelCssTokenList&& tokens, int32_t index) = delete;  // would not outlive the list
// Removes count tokens from the index (negative: from the end), the count cut at the end of the list.
void DeleteTokenRange(TOrvelCssTokenList& tokens, int32_t index, int32_t count);
// Removes trailing, then leading whitespace tokens.
void TrimWhitespaceTokens(TOrvelCssTokenList& tokens);
// The span without its leading and trailing whitespace tokens.
[[nodiscard]] TOrvelCssTokenSpan TrimWhitespaceTokens(TOrvelCssTokenSpan tokens);
// Moves the index over whitespace tokens; true when it moved.
bool SkipWhitespaceTokens(TOrvelCssTokenSpan tokens, int32_t& index);
// A deep copy of the token, children included, as a list of its own; empty for the null token.
TOrvelCssTokenList CloneCssToken(TOrvelCssToken token);
// Appends deep copies of the tokens to the target.
void CloneCssTokens(TOrvelCssTokenSpan source, TOrvelCssTokenList& target);
// Deep copies of the tokens as a list of its own, which keeps nothing else alive.
[[nodiscard]] TOrvelCssTokenList CloneCssTokens(TOrvelCssTokenSpan source);
// One part per comma-separated piece at the top level (N commas give N + 1 parts, empty ones
// included). The parts are spans of the input's tokens.
std::vector<TOrvelCssTokenSpan> SplitTokensAtCommas(TOrvelCssTokenSpan tokens);
std::vector<TOrvelCssTokenSpan> SplitTokensAtCommas(TOrvelCssTokenList&& tokens) =
    delete;  // would not outlive the list
// False for an empty list and when any token at any depth is ")", "]", "}", a bad string or a bad
// url, or a function or block without children.
bool IsCssAnyValue(TOrvelCssTokenSpan tokens);
// The same test from the index to the end, where "!" and ";" at the top level also fail it; false
// when the index lies outside the list.
bool IsCssAnyValueFrom(TOrvelCssTokenSpan tokens, int32_t index);

// Alive for one parse; the entry points above are the usual way in. The steps are public so that
// conformance tests can drive "parse one rule" and "parse one declaration" directly.
class TOrvelCssParser {
 public:
  // Reads the tokens without changing them. A flat list is first built into component values,
  // which the parser and what it returns keep; otherwise the caller keeps the tokens alive while
  // the parser lives (what the parser returns keeps them itself).
  explicit TOrvelCssParser(TOrvelCssTokenSpan tokens);
  explicit TOrvelCssParser(TOrvelCssTokenList&& tokens) = delete;  // would not outlive the list

  // The token at Index, advancing; the null token at the end (whose kind is ctkEof).
  TOrvelCssToken Next();
  void Reconsume() { --Index; }
  int32_t NextKind() const;  // the kind of the token Next would return, ctkEof at the end
  void SkipWhitespace();
  TOrvelCssTokenSpan Remaining() const;  // the tokens from Index on

  TOrvelCssToken ConsumeComponentValue();
  TOrvelCssRawRuleList ConsumeListOfRules(bool topLevel);
  std::unique_ptr<TOrvelCssRawRule> ConsumeAtRule();
  std::unique_ptr<TOrvelCssRawRule> ConsumeQualifiedRule();  // null when the input ends before a block
  void ConsumeListOfDeclarations(TOrvelCssRawDeclarationList& declarations, TOrvelCssRawRuleList& rules);
  // A declaration from tokens that begin with its name's ident; an invalid one has an empty Name.
  static TOrvelCssRawDeclaration ConsumeDeclaration(TOrvelCssTokenSpan tokens);

 private:
  static TOrvelCssRawDeclaration ConsumeDeclaration(TOrvelCssTokenSpan tokens, const TOrvelCssTokenOwner& owner);
  // The rule's prelude from start to the token just read, which is its block when it is one.
  void FinishRule(TOrvelCssRawRule& rule, size_t preludeStart, TOrvelCssToken last);
  bool AtDeclarationEnd() const { return NextKind() == ';' || NextKind() == ctkEof; }

  TOrvelCssTokenList Built;   // the component values built from a flat input; empty otherwise
  TOrvelCssTokenSpan Tokens;  // the component values being read: the input or Built
  TOrvelCssTokenOwner Owner;  // the store of Tokens, shared with every rule and declaration made
  size_t Index = 0;           // 0-based position of the next token
};

}  // namespace orvel
