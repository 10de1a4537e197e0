#include "engine/css/CssParser.h"

#include "engine/base/StrUtils.h"

#include <algorithm>

namespace orvel {
namespace {

bool IsWhitespaceToken(const TOrvelCssToken* token) { return token != nullptr && token->Kind == ctkWhitespace; }

// The closer a flat token opens a block or function with, or 0 when it opens nothing.
char CloserOpenedBy(int32_t kind) {
  if (kind == '(' || kind == '[' || kind == '{') return ClosingBracketOf(static_cast<char>(kind));
  if (kind == ctkFunction) return ')';
  return 0;
}

bool HoldsAnyValue(const TOrvelCssToken& token) {
  switch (token.Kind) {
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
  if (token.Children.empty()) return false;
  return std::all_of(token.Children.begin(), token.Children.end(),
                     [](const std::unique_ptr<TOrvelCssToken>& child) { return HoldsAnyValue(*child); });
}

}  // namespace

// --- TOrvelCssParser ---

const TOrvelCssToken* TOrvelCssParser::Next() {
  const TOrvelCssToken* token = Index < Tokens.size() ? Tokens[Index].get() : nullptr;
  ++Index;
  return token;
}

int32_t TOrvelCssParser::NextKind() const { return Index < Tokens.size() ? Tokens[Index]->Kind : ctkEof; }

void TOrvelCssParser::SkipWhitespace() {
  while (NextKind() == ctkWhitespace) ++Index;
}

std::unique_ptr<TOrvelCssToken> TOrvelCssParser::TakeCurrent() {
  if (Consumable != nullptr) return std::move((*Consumable)[Index - 1]);
  return CloneCssToken(Tokens[Index - 1].get());
}

void TOrvelCssParser::ConsumeContents(TOrvelCssToken& value, char closer) {
  ++Depth;
  // Closers of the openers kept flat beyond the nesting limit, innermost last.
  std::vector<char> flatClosers;
  for (const TOrvelCssToken* token = Next(); token != nullptr; token = Next()) {
    if (flatClosers.empty()) {
      if (token->Kind == closer) break;
    } else if (token->Kind == flatClosers.back()) {
      flatClosers.pop_back();
      value.Children.push_back(TakeCurrent());
      continue;
    }
    if (Depth >= kMaxCssNestingDepth) {
      if (const char flatCloser = CloserOpenedBy(token->Kind); flatCloser != 0) {
        flatClosers.push_back(flatCloser);
        value.Children.push_back(TakeCurrent());
        continue;
      }
    }
    Reconsume();
    value.Children.push_back(ConsumeComponentValue());
  }
  --Depth;
}

std::unique_ptr<TOrvelCssToken> TOrvelCssParser::ConsumeComponentValue() {
  const TOrvelCssToken* token = Next();
  if (token == nullptr) return nullptr;
  const int32_t kind = token->Kind;
  if (kind == '(' || kind == '[' || kind == '{') {
    auto block = TOrvelCssToken::Create(-100 - kind);
    ConsumeContents(*block, ClosingBracketOf(static_cast<char>(kind)));
    return block;
  }
  if (kind == ctkFunction) {
    auto function = TOrvelCssToken::CreateText(ctkFunctionValue, token->Value);
    ConsumeContents(*function, ')');
    return function;
  }
  return TakeCurrent();
}

TOrvelCssRawRuleList TOrvelCssParser::ConsumeListOfRules(bool topLevel) {
  TOrvelCssRawRuleList rules;
  for (const TOrvelCssToken* token = Next(); token != nullptr; token = Next()) {
    const int32_t kind = token->Kind;
    if (kind == ctkWhitespace) continue;
    if ((kind == ctkCdo || kind == ctkCdc) && topLevel) continue;
    Reconsume();
    if (kind == ctkAtKeyword) {
      rules.push_back(ConsumeAtRule());
    } else if (auto rule = ConsumeQualifiedRule()) {
      rules.push_back(std::move(rule));
    }
  }
  return rules;
}

// Takes the token just read as the rule's block when it is "{" or a built { } block.
bool TOrvelCssParser::ConsumeRuleBlockOrPrelude(TOrvelCssRawRule& rule) {
  const int32_t kind = Tokens[Index - 1]->Kind;
  if (kind == '{') {
    rule.Block = TOrvelCssToken::Create(ctkBraceBlock);
    ConsumeContents(*rule.Block, '}');
    return true;
  }
  if (kind == ctkBraceBlock) {
    rule.Block = TakeCurrent();
    return true;
  }
  Reconsume();
  rule.Prelude.push_back(ConsumeComponentValue());
  return false;
}

std::unique_ptr<TOrvelCssRawRule> TOrvelCssParser::ConsumeAtRule() {
  auto rule = std::make_unique<TOrvelCssRawRule>();
  rule->Kind = rrkAtRule;
  if (const TOrvelCssToken* keyword = Next()) rule->Name = keyword->Value;
  for (const TOrvelCssToken* token = Next(); token != nullptr && token->Kind != ';'; token = Next()) {
    if (ConsumeRuleBlockOrPrelude(*rule)) break;
  }
  return rule;
}

std::unique_ptr<TOrvelCssRawRule> TOrvelCssParser::ConsumeQualifiedRule() {
  auto rule = std::make_unique<TOrvelCssRawRule>();
  for (const TOrvelCssToken* token = Next(); token != nullptr; token = Next()) {
    if (ConsumeRuleBlockOrPrelude(*rule)) return rule;
  }
  return nullptr;  // the input ended before a block
}

void TOrvelCssParser::ConsumeListOfDeclarations(TOrvelCssRawDeclarationList& declarations,
                                                TOrvelCssRawRuleList& rules) {
  const auto atDeclarationEnd = [this]() { return NextKind() == ';' || NextKind() == ctkEof; };
  for (const TOrvelCssToken* token = Next(); token != nullptr; token = Next()) {
    const int32_t kind = token->Kind;
    if (kind == ctkWhitespace || kind == ';') continue;
    if (kind == '&') {
      // Only a rule that begins with "&" is read as a nested style rule.
      Reconsume();
      if (auto rule = ConsumeQualifiedRule()) rules.push_back(std::move(rule));
    } else if (kind == ctkAtKeyword) {
      Reconsume();
      rules.push_back(ConsumeAtRule());
    } else if (kind == ctkIdent) {
      TOrvelCssTokenList tokens;
      tokens.reserve(8);  // enough for most declarations in one allocation
      tokens.push_back(TakeCurrent());
      while (!atDeclarationEnd()) tokens.push_back(ConsumeComponentValue());
      TOrvelCssRawDeclaration declaration = ConsumeDeclaration(std::move(tokens));
      if (!declaration.Name.empty()) declarations.push_back(std::move(declaration));
    } else {
      // Whatever begins neither a declaration nor a rule is skipped up to the next ";", a { }
      // block being one component value.
      Reconsume();
      while (!atDeclarationEnd()) ConsumeComponentValue();
    }
  }
}

TOrvelCssRawDeclaration TOrvelCssParser::ConsumeDeclaration(TOrvelCssTokenList tokens) {
  TOrvelCssRawDeclaration declaration;
  if (tokens.empty()) return declaration;
  int32_t index = 1;
  SkipWhitespaceTokens(tokens, index);
  if (static_cast<size_t>(index) >= tokens.size() || tokens[static_cast<size_t>(index)]->Kind != ':') {
    return declaration;  // invalid: no name, no value
  }
  ++index;
  SkipWhitespaceTokens(tokens, index);
  declaration.Name = AsciiLowerCase(tokens.front()->Value);
  tokens.erase(tokens.begin(), tokens.begin() + index);
  declaration.Value = std::move(tokens);

  // "!" and "important" may have white space (and so comments) between them, as in "! important".
  TOrvelCssTokenList& value = declaration.Value;
  TrimWhitespaceTokens(value);
  if (value.size() >= 2 && value.back()->Kind == ctkIdent && AsciiSameText(value.back()->Value, "important")) {
    int32_t bang = static_cast<int32_t>(value.size()) - 2;
    while (bang >= 0 && value[static_cast<size_t>(bang)]->Kind == ctkWhitespace) --bang;
    if (bang >= 0 && value[static_cast<size_t>(bang)]->Kind == '!') {
      value.erase(value.begin() + bang, value.end());
      declaration.Important = true;
      TrimWhitespaceTokens(value);
    }
  }
  return declaration;
}

// --- Entry points ---

TOrvelCssRawRuleList ParseCssRules(const TOrvelCssTokenList& tokens, bool topLevel) {
  return TOrvelCssParser(tokens).ConsumeListOfRules(topLevel);
}

TOrvelCssRawRuleList ParseCssRules(TOrvelCssTokenList&& tokens, bool topLevel) {
  TOrvelCssRawRuleList rules = TOrvelCssParser(std::move(tokens)).ConsumeListOfRules(topLevel);
  tokens.clear();
  return rules;
}

void ParseCssDeclarations(const TOrvelCssTokenList& tokens, TOrvelCssRawDeclarationList& declarations,
                          TOrvelCssRawRuleList& rules) {
  declarations.clear();
  rules.clear();
  TOrvelCssParser(tokens).ConsumeListOfDeclarations(declarations, rules);
}

void ParseCssDeclarations(TOrvelCssTokenList&& tokens, TOrvelCssRawDeclarationList& declarations,
                          TOrvelCssRawRuleList& rules) {
  declarations.clear();
  rules.clear();
  TOrvelCssParser(std::move(tokens)).ConsumeListOfDeclarations(declarations, rules);
  tokens.clear();
}

TOrvelCssTokenList ParseCssComponentValues(std::string_view text, uint32_t flags,
                                           TOrvelCssKeepWhitespace keepWhitespace) {
  TOrvelCssTokenList tokens = TokenizeCss(text);
  NormalizeCssTokens(tokens, flags, keepWhitespace);
  return tokens;
}

TOrvelCssTokenList& NormalizeCssTokens(TOrvelCssTokenList& tokens, uint32_t flags,
                                       TOrvelCssKeepWhitespace keepWhitespace) {
  if ((flags & kCssBuildComponentValues) != 0) BuildComponentValues(tokens);
  if ((flags & kCssStripWhitespace) != 0) StripWhitespaceTokens(tokens, keepWhitespace);
  return tokens;
}

void BuildComponentValues(TOrvelCssTokenList& tokens) {
  TOrvelCssParser parser(std::move(tokens));
  TOrvelCssTokenList values;
  while (parser.NextKind() != ctkEof) values.push_back(parser.ConsumeComponentValue());
  tokens = std::move(values);
}

void StripWhitespaceTokens(TOrvelCssTokenList& tokens, TOrvelCssKeepWhitespace keepWhitespace) {
  const auto keep = [keepWhitespace](const TOrvelCssToken* before, const TOrvelCssToken* after) {
    return keepWhitespace != nullptr && keepWhitespace(before, after);
  };
  const auto stripChildren = [keepWhitespace](TOrvelCssToken& token) {
    if (token.IsComponentValue() && !token.Children.empty()) StripWhitespaceTokens(token.Children, keepWhitespace);
  };

  constexpr size_t kRemoveInPlaceLimit = 50;
  if (tokens.size() <= kRemoveInPlaceLimit) {
    for (size_t i = 0; i < tokens.size();) {
      if (tokens[i]->Kind == ctkWhitespace) {
        const TOrvelCssToken* before = i > 0 ? tokens[i - 1].get() : nullptr;
        const TOrvelCssToken* after = i + 1 < tokens.size() ? tokens[i + 1].get() : nullptr;
        if (!keep(before, after)) {
          tokens.erase(tokens.begin() + static_cast<ptrdiff_t>(i));
          continue;
        }
      } else {
        stripChildren(*tokens[i]);
      }
      ++i;
    }
    return;
  }

  // A long list is rebuilt in one pass. The neighbours are those of the original list, so the
  // removed tokens stay alive (in the old list) until the pass is over.
  TOrvelCssTokenList kept;
  kept.reserve(tokens.size());
  const TOrvelCssToken* before = nullptr;
  for (size_t i = 0; i < tokens.size(); ++i) {
    TOrvelCssToken* token = tokens[i].get();
    const TOrvelCssToken* after = i + 1 < tokens.size() ? tokens[i + 1].get() : nullptr;
    if (token->Kind != ctkWhitespace) {
      stripChildren(*token);
      kept.push_back(std::move(tokens[i]));
    } else if (keep(before, after)) {
      kept.push_back(std::move(tokens[i]));
    }
    before = token;
  }
  tokens = std::move(kept);
}

// --- Utilities ---

TOrvelCssToken* TokenAtIndex(const TOrvelCssTokenList& tokens, int32_t index) {
  const int64_t at = index < 0 ? static_cast<int64_t>(tokens.size()) + index : index;
  if (at < 0 || at >= static_cast<int64_t>(tokens.size())) return nullptr;
  return tokens[static_cast<size_t>(at)].get();
}

void DeleteTokenRange(TOrvelCssTokenList& tokens, int32_t index, int32_t count) {
  const int64_t at = index < 0 ? static_cast<int64_t>(tokens.size()) + index : index;
  if (at < 0 || at >= static_cast<int64_t>(tokens.size()) || count <= 0) return;
  const int64_t end = std::min<int64_t>(static_cast<int64_t>(tokens.size()), at + count);
  tokens.erase(tokens.begin() + at, tokens.begin() + end);
}

void TrimWhitespaceTokens(TOrvelCssTokenList& tokens) {
  while (!tokens.empty() && tokens.back()->Kind == ctkWhitespace) tokens.pop_back();
  const auto firstKept = std::find_if(
      tokens.begin(), tokens.end(), [](const std::unique_ptr<TOrvelCssToken>& t) { return t->Kind != ctkWhitespace; });
  tokens.erase(tokens.begin(), firstKept);
}

bool SkipWhitespaceTokens(const TOrvelCssTokenList& tokens, int32_t& index) {
  const int32_t start = index;
  while (index >= 0 && static_cast<size_t>(index) < tokens.size() &&
         IsWhitespaceToken(tokens[static_cast<size_t>(index)].get())) {
    ++index;
  }
  return index != start;
}

std::unique_ptr<TOrvelCssToken> CloneCssToken(const TOrvelCssToken* token) {
  if (token == nullptr) return nullptr;
  auto copy = std::make_unique<TOrvelCssToken>(token->Kind);
  copy->Value = token->Value;
  copy->Number = token->Number;
  copy->NumberType = token->NumberType;
  copy->IsIdHash = token->IsIdHash;
  copy->Representation = token->Representation;
  CloneCssTokens(&token->Children, copy->Children);
  return copy;
}

void CloneCssTokens(const TOrvelCssTokenList* source, TOrvelCssTokenList& target) {
  if (source == nullptr) return;
  target.reserve(target.size() + source->size());
  for (const auto& token : *source) target.push_back(CloneCssToken(token.get()));
}

std::vector<std::vector<TOrvelCssToken*>> SplitTokensAtCommas(const TOrvelCssTokenList& tokens) {
  std::vector<std::vector<TOrvelCssToken*>> parts(1);
  for (const auto& token : tokens) {
    if (token->Kind == ',') {
      parts.emplace_back();
    } else {
      parts.back().push_back(token.get());
    }
  }
  return parts;
}

bool IsCssAnyValue(const TOrvelCssTokenList& tokens) {
  return !tokens.empty() && std::all_of(tokens.begin(), tokens.end(),
                                        [](const std::unique_ptr<TOrvelCssToken>& t) { return HoldsAnyValue(*t); });
}

bool IsCssAnyValueFrom(const TOrvelCssTokenList& tokens, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= tokens.size()) return false;
  return std::all_of(tokens.begin() + index, tokens.end(), [](const std::unique_ptr<TOrvelCssToken>& t) {
    return t->Kind != '!' && t->Kind != ';' && HoldsAnyValue(*t);
  });
}

}  // namespace orvel
