/*
 * Cuts token lists into raw rules and declarations, strips whitespace, and offers span utilities
 * over token lists. A TOrvelCssParser holds a span, a read index and the span's owner. When any
 * input token still opens a closer, the constructor first builds the list into component values,
 * so each nested block is one token. ConsumeListOfRules hands each rule to ConsumeAtRule or
 * ConsumeQualifiedRule, and FinishRule gives each rule a prelude view and a share of the owner.
 * ConsumeListOfDeclarations cuts a block's contents at top-level ";" and lets ConsumeDeclaration
 * read the name, ":" and a trailing "!important"; the utilities either return views of the same
 * tokens or build new lists through TOrvelCssTokenListBuilder.
 */
#include "engine/css/CssParser.h"

#include "engine/base/StrUtils.h"

#include <algorithm>

namespace orvel {
namespace {

// Closing tokens and bad tokens fail, and other plain tokens pass. A function or block passes only
// when it has children and every child passes, checked recursively, so "f()" fails and so does "(a
// ])".
bool HoldsAnyValue(TOrvelCssToken token) {
  switch (token.Kind()) {
    case ')':
    case ']':
    case '}':
    case ctkBadString:
    case ctkBadUrl:
      return false;
    default:
      break;
  }
  if (!token.IsComponentValue()) return true;
  const TOrvelCssTokenSpan children = token.Children();
  return !children.empty() && std::all_of(children.begin(), children.end(), HoldsAnyValue);
}

}  // namespace

void AppendStrippedCssTokens(TOrvelCssTokenListBuilder& builder, TOrvelCssTokenSpan tokens,
                             TOrvelCssKeepWhitespace keepWhitespace) {
  // In a short list the left neighbour is the token kept last (whitespace removed before it is
  // gone), in a long one the token before it in the input.
  constexpr size_t kRemoveInPlaceLimit = 50;
  const bool seesRemovals = tokens.size() <= kRemoveInPlaceLimit;
  TOrvelCssToken keptLast;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const TOrvelCssToken token = tokens[i];
    if (token.Kind() == ctkWhitespace) {
      // A null token, at i == 0 or when nothing has been kept yet, reaches the callback as a null
      // pointer. In a short list, removed whitespace is never a neighbour, because keptLast skips
      // it.
      const TOrvelCssToken before = seesRemovals ? keptLast : (i > 0 ? tokens[i - 1] : TOrvelCssToken());
      const TOrvelCssToken after = i + 1 < tokens.size() ? tokens[i + 1] : TOrvelCssToken();
      // With no callback, every whitespace token is dropped, at every depth.
      if (keepWhitespace == nullptr || !keepWhitespace(before ? &before : nullptr, after ? &after : nullptr)) {
        continue;
      }
      builder.AppendCopy(token);
    } else if (token.IsComponentValue()) {
      builder.Open(token.Kind(), token.Value());
      // The children are stripped into the block just opened, with the same callback and the same
      // 50-token rule applied to the child list's own size.
      AppendStrippedCssTokens(builder, token.Children(), keepWhitespace);
      builder.Close();
    } else {
      builder.AppendCopy(token);
    }
    // This runs only for tokens that were appended, so keptLast stays on the last kept token.
    keptLast = token;
  }
}

// --- TOrvelCssParser ---

TOrvelCssParser::TOrvelCssParser(TOrvelCssTokenSpan tokens) : Tokens(tokens) {
  // A token that opens a closer, such as "(", means the list has not yet been built into component
  // values.
  const bool flat = std::any_of(tokens.begin(), tokens.end(),
                                [](TOrvelCssToken token) { return CloserOpenedByCssToken(token.Kind()) != 0; });
  if (flat) {
    TOrvelCssTokenListBuilder builder(kCssBuildComponentValues);
    builder.AppendBuilding(tokens);
    Built = builder.Finish();
    // Tokens now points into Built, so Built must live as long as the parser.
    Tokens = Built;
  }
  // Every rule and declaration made copies this owner, which keeps views valid after the parser is
  // gone.
  Owner = OwnerOfCssTokens(Tokens);
}

TOrvelCssToken TOrvelCssParser::Next() {
  // Index still advances past the end, so Reconsume after reading the null token returns to the
  // end exactly.
  const TOrvelCssToken token = Index < Tokens.size() ? Tokens[Index] : TOrvelCssToken();
  ++Index;
  return token;
}

int32_t TOrvelCssParser::NextKind() const { return Index < Tokens.size() ? Tokens[Index].Kind() : ctkEof; }

void TOrvelCssParser::SkipWhitespace() {
  while (NextKind() == ctkWhitespace) ++Index;
}

TOrvelCssTokenSpan TOrvelCssParser::Remaining() const { return Tokens.subspan(Index); }

TOrvelCssToken TOrvelCssParser::ConsumeComponentValue() { return Next(); }

TOrvelCssRawRuleList TOrvelCssParser::ConsumeListOfRules(bool topLevel) {
  TOrvelCssRawRuleList rules;
  for (TOrvelCssToken token = Next(); token; token = Next()) {
    const int32_t kind = token.Kind();
    if (kind == ctkWhitespace) continue;
    if ((kind == ctkCdo || kind == ctkCdc) && topLevel) continue;
    // Stepping back lets ConsumeAtRule read the at-keyword as its name, and lets a qualified
    // rule's prelude begin at this token.
    Reconsume();
    if (kind == ctkAtKeyword) {
      rules.push_back(ConsumeAtRule());
    } else if (auto rule = ConsumeQualifiedRule()) {
      rules.push_back(std::move(rule));
    }
  }
  return rules;
}

void TOrvelCssParser::FinishRule(TOrvelCssRawRule& rule, size_t preludeStart, TOrvelCssToken last) {
  // Reading the null token at the end leaves Index at size + 1, and the clamp keeps the prelude
  // inside the list.
  size_t preludeEnd = std::min(Index, Tokens.size());
  if (last.Kind() == ctkBraceBlock || last.Kind() == ';') {
    // The closing ";" or block is left out of the prelude. For "@import x;" (tokens @import, ws,
    // x, ;), Index ends at 4, so the prelude is [ws, x].
    --preludeEnd;
    if (last.Kind() == ctkBraceBlock) rule.Block = last;
  }
  rule.Prelude = Tokens.subspan(preludeStart, preludeEnd - preludeStart);
  rule.Tokens = Owner;
}

std::unique_ptr<TOrvelCssRawRule> TOrvelCssParser::ConsumeAtRule() {
  auto rule = std::make_unique<TOrvelCssRawRule>();
  rule->Kind = rrkAtRule;
  rule->Name = Next().Value();
  const size_t preludeStart = Index;
  TOrvelCssToken token = Next();
  while (token && token.Kind() != ';' && token.Kind() != ctkBraceBlock) token = Next();
  FinishRule(*rule, preludeStart, token);
  return rule;
}

std::unique_ptr<TOrvelCssRawRule> TOrvelCssParser::ConsumeQualifiedRule() {
  const size_t preludeStart = Index;
  for (TOrvelCssToken token = Next(); token; token = Next()) {
    if (token.Kind() == ctkBraceBlock) {
      auto rule = std::make_unique<TOrvelCssRawRule>();
      FinishRule(*rule, preludeStart, token);
      return rule;
    }
  }
  return nullptr;  // the input ended before a block
}

void TOrvelCssParser::ConsumeListOfDeclarations(TOrvelCssRawDeclarationList& declarations,
                                                TOrvelCssRawRuleList& rules) {
  for (TOrvelCssToken token = Next(); token; token = Next()) {
    const int32_t kind = token.Kind();
    // Stray ";" tokens between declarations are skipped.
    if (kind == ctkWhitespace || kind == ';') continue;
    if (kind == '&') {
      // Only a rule that begins with "&" is read as a nested style rule.
      Reconsume();
      // A rule after "&" that never reaches a block consumes the rest of the contents.
      if (auto rule = ConsumeQualifiedRule()) rules.push_back(std::move(rule));
    } else if (kind == ctkAtKeyword) {
      Reconsume();
      rules.push_back(ConsumeAtRule());
    } else if (kind == ctkIdent) {
      // Next has already stepped past the ident, so the declaration begins one token back.
      const size_t start = Index - 1;
      while (!AtDeclarationEnd()) ++Index;
      TOrvelCssRawDeclaration declaration = ConsumeDeclaration(Tokens.subspan(start, Index - start), Owner);
      // ConsumeDeclaration returns an empty Name when the ":" is missing, and such a declaration
      // is dropped.
      if (!declaration.Name.empty()) declarations.push_back(std::move(declaration));
    } else {
      // Whatever begins neither a declaration nor a rule is skipped up to the next ";", a { }
      // block being one component value.
      while (!AtDeclarationEnd()) ++Index;
    }
  }
}

TOrvelCssRawDeclaration TOrvelCssParser::ConsumeDeclaration(TOrvelCssTokenSpan tokens) {
  return ConsumeDeclaration(tokens, OwnerOfCssTokens(tokens));
}

TOrvelCssRawDeclaration TOrvelCssParser::ConsumeDeclaration(TOrvelCssTokenSpan tokens,
                                                            const TOrvelCssTokenOwner& owner) {
  TOrvelCssRawDeclaration declaration;
  if (tokens.empty()) return declaration;
  // tokens[0] is taken as the name's ident, so reading starts after it.
  int32_t index = 1;
  SkipWhitespaceTokens(tokens, index);
  if (static_cast<size_t>(index) >= tokens.size() || tokens[static_cast<size_t>(index)].Kind() != ':') {
    return declaration;  // invalid: no name, no value
  }
  ++index;
  SkipWhitespaceTokens(tokens, index);

  // "!" and "important" may have white space (and so comments) between them, as in "! important".
  TOrvelCssTokenSpan value = TrimWhitespaceTokens(tokens.subspan(static_cast<size_t>(index)));
  // When no "!" stands before "important", the word stays part of the value.
  if (value.size() >= 2 && value.back().Kind() == ctkIdent && AsciiSameText(value.back().Value(), "important")) {
    size_t bang = value.size() - 1;
    while (bang > 0 && value[bang - 1].Kind() == ctkWhitespace) --bang;
    // For the value [red, ws, !, ws, important], bang moves from 4 back to 3, value[2] is "!", and
    // the value becomes [red].
    if (bang > 0 && value[bang - 1].Kind() == '!') {
      value = TrimWhitespaceTokens(value.subspan(0, bang - 1));
      declaration.Important = true;
    }
  }
  declaration.Name = AsciiLowerCase(tokens.front().Value());
  declaration.Value = value;
  declaration.Tokens = owner;
  return declaration;
}

// --- Entry points ---

TOrvelCssRawRuleList ParseCssRules(TOrvelCssTokenSpan tokens, bool topLevel) {
  return TOrvelCssParser(tokens).ConsumeListOfRules(topLevel);
}

TOrvelCssRawRuleList ParseCssRules(TOrvelCssTokenList&& tokens, bool topLevel) {
  // Moving into a local empties the caller's list, while each rule's owner keeps the store alive.
  const TOrvelCssTokenList list = std::move(tokens);
  return ParseCssRules(list.Tokens(), topLevel);
}

void ParseCssDeclarations(TOrvelCssTokenSpan tokens, TOrvelCssRawDeclarationList& declarations,
                          TOrvelCssRawRuleList& rules) {
  // The outputs are cleared, so results never pile up across calls.
  declarations.clear();
  rules.clear();
  TOrvelCssParser(tokens).ConsumeListOfDeclarations(declarations, rules);
}

void ParseCssDeclarations(TOrvelCssTokenList&& tokens, TOrvelCssRawDeclarationList& declarations,
                          TOrvelCssRawRuleList& rules) {
  const TOrvelCssTokenList list = std::move(tokens);
  ParseCssDeclarations(list.Tokens(), declarations, rules);
}

TOrvelCssTokenList ParseCssComponentValues(std::string_view text, uint32_t flags,
                                           TOrvelCssKeepWhitespace keepWhitespace) {
  // Without a callback stripping needs no neighbours, and the tokenizer leaves the white space out.
  if (keepWhitespace == nullptr || (flags & kCssStripWhitespace) == 0) return TokenizeCss(text, flags);
  // Only the build bit goes to the tokenizer, so whitespace tokens survive for the callback to
  // judge with their neighbours.
  TOrvelCssTokenList tokens = TokenizeCss(text, flags & kCssBuildComponentValues);
  StripWhitespaceTokens(tokens, keepWhitespace);
  return tokens;
}

TOrvelCssTokenList& NormalizeCssTokens(TOrvelCssTokenList& tokens, uint32_t flags,
                                       TOrvelCssKeepWhitespace keepWhitespace) {
  // Building runs first, so stripping then reaches the children of the built blocks.
  if ((flags & kCssBuildComponentValues) != 0) BuildComponentValues(tokens);
  if ((flags & kCssStripWhitespace) != 0) StripWhitespaceTokens(tokens, keepWhitespace);
  return tokens;
}

void BuildComponentValues(TOrvelCssTokenList& tokens) {
  TOrvelCssTokenListBuilder builder(kCssBuildComponentValues);
  builder.AppendBuilding(tokens);
  tokens = builder.Finish();
}

void StripWhitespaceTokens(TOrvelCssTokenList& tokens, TOrvelCssKeepWhitespace keepWhitespace) {
  // The new list is finished before the assignment, so the span into the old store stays valid
  // while it is read.
  tokens = StripWhitespaceTokens(tokens.Tokens(), keepWhitespace);
}

TOrvelCssTokenList StripWhitespaceTokens(TOrvelCssTokenSpan tokens, TOrvelCssKeepWhitespace keepWhitespace) {
  TOrvelCssTokenListBuilder builder;
  AppendStrippedCssTokens(builder, tokens, keepWhitespace);
  return builder.Finish();
}

// --- Utilities ---

TOrvelCssToken TokenAtIndex(TOrvelCssTokenSpan tokens, int32_t index) {
  // A negative index counts from the end: -1 on three tokens gives 2, and -4 gives -1, which
  // returns the null token.
  const int64_t at = index < 0 ? static_cast<int64_t>(tokens.size()) + index : index;
  if (at < 0 || at >= static_cast<int64_t>(tokens.size())) return {};
  return tokens[static_cast<size_t>(at)];
}

void DeleteTokenRange(TOrvelCssTokenList& tokens, int32_t index, int32_t count) {
  const int64_t size = static_cast<int64_t>(tokens.size());
  const int64_t at = index < 0 ? size + index : index;
  if (at < 0 || at >= size || count <= 0) return;
  // With size 10, index -3 and count 5, at is 7 and end is cut to 10.
  const int64_t end = std::min<int64_t>(size, at + count);
  if (at == 0 || end == size) {
    // At either end the list only narrows.
    tokens.Narrow(static_cast<size_t>(at == 0 ? end : 0), static_cast<size_t>(size - (end - at)));
    return;
  }
  TOrvelCssTokenListBuilder builder;
  // A middle range is dropped by copying both sides into a new store. With size 10, at 2 and end
  // 5, the new list has 7 tokens.
  builder.AppendCopies(tokens.Tokens().subspan(0, static_cast<size_t>(at)));
  builder.AppendCopies(tokens.Tokens().subspan(static_cast<size_t>(end)));
  tokens = builder.Finish();
}

TOrvelCssTokenSpan TrimWhitespaceTokens(TOrvelCssTokenSpan tokens) {
  size_t first = 0, last = tokens.size();
  while (last > 0 && tokens[last - 1].Kind() == ctkWhitespace) --last;
  while (first < last && tokens[first].Kind() == ctkWhitespace) ++first;
  return tokens.subspan(first, last - first);
}

void TrimWhitespaceTokens(TOrvelCssTokenList& tokens) {
  const TOrvelCssTokenSpan all = tokens.Tokens();
  const TOrvelCssTokenSpan trimmed = TrimWhitespaceTokens(all);
  // A list of only whitespace narrows to nothing.
  tokens.Narrow(trimmed.empty() ? 0 : static_cast<size_t>(trimmed.begin() - all.begin()), trimmed.size());
}

bool SkipWhitespaceTokens(TOrvelCssTokenSpan tokens, int32_t& index) {
  const int32_t start = index;
  // A negative index, or one at or past the end, stops at once and returns false.
  while (index >= 0 && static_cast<size_t>(index) < tokens.size() &&
         tokens[static_cast<size_t>(index)].Kind() == ctkWhitespace) {
    ++index;
  }
  return index != start;
}

TOrvelCssTokenList CloneCssToken(TOrvelCssToken token) {
  TOrvelCssTokenListBuilder builder;
  builder.AppendCopy(token);
  return builder.Finish();
}

void CloneCssTokens(TOrvelCssTokenSpan source, TOrvelCssTokenList& target) {
  // An empty source leaves the target and its store untouched.
  if (source.empty()) return;
  TOrvelCssTokenListBuilder builder;
  // The target's tokens are copied first so that they stay ahead of the appended ones in the new
  // store.
  builder.AppendCopies(target);
  builder.AppendCopies(source);
  target = builder.Finish();
}

TOrvelCssTokenList CloneCssTokens(TOrvelCssTokenSpan source) {
  TOrvelCssTokenListBuilder builder;
  builder.AppendCopies(source);
  return builder.Finish();
}

std::vector<TOrvelCssTokenSpan> SplitTokensAtCommas(TOrvelCssTokenSpan tokens) {
  std::vector<TOrvelCssTokenSpan> parts;
  size_t partStart = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    // Commas inside functions and blocks are children, so only top-level commas split. [a, ",",
    // ",", b] gives [a], [] and [b], and an empty input gives one empty part.
    if (tokens[i].Kind() == ',') {
      parts.push_back(tokens.subspan(partStart, i - partStart));
      partStart = i + 1;
    }
  }
  parts.push_back(tokens.subspan(partStart));
  return parts;
}

bool IsCssAnyValue(TOrvelCssTokenSpan tokens) {
  return !tokens.empty() && std::all_of(tokens.begin(), tokens.end(), HoldsAnyValue);
}

bool IsCssAnyValueFrom(TOrvelCssTokenSpan tokens, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= tokens.size()) return false;
  const TOrvelCssTokenSpan rest = tokens.subspan(static_cast<size_t>(index));
  return std::all_of(rest.begin(), rest.end(),
                     [](TOrvelCssToken t) { return t.Kind() != '!' && t.Kind() != ';' && HoldsAnyValue(t); });
}

}  // namespace orvel
