/*
 * Out-of-line readers and the token setter of TOrvelPropertyValue: the readers hand out static
 * empty objects for any other kind, so their references stay valid.
 */
#include "engine/css/PropertyValue.h"

namespace orvel {

const std::string& TOrvelPropertyValue::Text() const {
  static const std::string kEmpty;
  const auto* text = std::get_if<kString>(&Payload);
  return text != nullptr ? text->Get() : kEmpty;
}

TOrvelCssTokenSpan TOrvelPropertyValue::Tokens() const { return TokenList().Tokens(); }

const TOrvelCssTokenList& TOrvelPropertyValue::TokenList() const {
  static const TOrvelCssTokenList kEmpty;
  const auto* tokens = std::get_if<kTokens>(&Payload);
  return tokens != nullptr ? *tokens : kEmpty;
}

void TOrvelPropertyValue::SetTokens(TOrvelCssTokenList tokens, bool important, bool hasVar, bool deferredCalc) {
  // Set clears both flags, so they must be written after it.
  Set<kTokens>(std::move(tokens), important);
  FHasVar = hasVar;
  FDeferredCalc = deferredCalc;
}

}  // namespace orvel
