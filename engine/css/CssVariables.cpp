#include "engine/css/CssVariables.h"

#include <algorithm>
#include <vector>

#include "engine/base/StringId.h"
#include "engine/base/WorkCounters.h"
#include "engine/css/CssParser.h"
#include "engine/css/CssValueReaders.h"

namespace orvel {
namespace {

// Copies tokens into a builder with every var() replaced, depth first: the tokens a var() brings
// in are themselves substituted before the walk goes on, with the chain of the custom properties
// whose tokens are being copied, so only a reference back into that chain is a cycle.
class TVarSubstitution {
 public:
  TVarSubstitution(int32_t propertyId, const TOrvelCustomPropertySource& element)
      : Element(element), Chain{propertyId} {}

  bool Append(TOrvelCssTokenSpan tokens, int32_t depth) {
    for (const TOrvelCssToken token : tokens) {
      ++OrvelWork.VarExpansions;
      if (++Emitted > kMaxVarSubstitutionTokens) {
        Overflowed = true;
        return false;
      }
      if (IsCssFunction(token, "var")) {
        if (!AppendVar(token.Children(), depth)) return false;
      } else if (token.IsComponentValue()) {
        // Substituted tokens nest inside the function or block that held the var(); the depth
        // stays within what parsed lists allow, so every later walk over them stays bounded.
        if (depth >= kMaxCssNestingDepth) return false;
        Builder.Open(token.Kind(), token.Value());
        if (!Append(token.Children(), depth + 1)) return false;
        Builder.Close();
      } else {
        Builder.AppendCopy(token);
      }
    }
    return true;
  }

  TOrvelCssTokenList Finish() { return Builder.Finish(); }

  // After a failed walk of a custom property's own tokens (the element declares it): what the
  // walk went through is a size that the property always reaches.
  void LearnSize(int32_t propertyId) {
    if (!Overflowed || !NameOfId(propertyId).starts_with("--")) return;
    if (TOrvelCustomPropertySource::TVarSizes* sizes = Element.GetVarSizes()) {
      size_t& known = (*sizes)[propertyId];
      known = std::max(known, Emitted);
    }
  }

 private:
  bool AppendVar(TOrvelCssTokenSpan arguments, int32_t depth) {
    if (!IsValidVarArguments(arguments)) return false;
    const int32_t id = InternName(arguments.front().Value());
    if (std::find(Chain.begin(), Chain.end(), id) != Chain.end()) return false;  // a cycle
    TOrvelCssTokenSpan tokens;
    if (!Element.GetTokensProperty(id, tokens)) {
      // The fallback, possibly empty, belongs to the value that holds the var().
      return arguments.size() >= 2 && Append(arguments.subspan(2), depth);
    }
    if (Chain.size() >= static_cast<size_t>(kMaxVarSubstitutionDepth)) return false;
    TOrvelCustomPropertySource::TVarSizes* sizes = Element.GetVarSizes();
    if (sizes != nullptr) {
      const auto known = sizes->find(id);
      if (known != sizes->end() && Emitted + known->second > kMaxVarSubstitutionTokens) {
        // As if walked: the properties being copied learn their share of it.
        Emitted += known->second;
        Overflowed = true;
        return false;
      }
    }
    const size_t start = Emitted;
    Chain.push_back(id);
    const bool appended = Append(tokens, depth);
    Chain.pop_back();
    if (!appended && Overflowed && sizes != nullptr) {
      // The property's own tokens walked so far are a size that it always reaches here.
      size_t& known = (*sizes)[id];
      known = std::max(known, Emitted - start);
    }
    return appended;
  }

  const TOrvelCustomPropertySource& Element;  // the element being styled; owned by the document
  TOrvelCssTokenListBuilder Builder;
  std::vector<int32_t> Chain;  // the property itself, then the custom properties being copied
  size_t Emitted = 0;          // tokens walked, substituted ones included
  bool Overflowed = false;     // the walk went past kMaxVarSubstitutionTokens
};

}  // namespace

bool ContainsVarFunction(TOrvelCssTokenSpan tokens) {
  return std::any_of(tokens.begin(), tokens.end(), [](TOrvelCssToken token) {
    return IsCssFunction(token, "var") || (token.IsComponentValue() && ContainsVarFunction(token.Children()));
  });
}

bool IsValidVarArguments(TOrvelCssTokenSpan arguments) {
  if (arguments.empty()) return false;
  const TOrvelCssToken name = arguments.front();
  if (name.Kind() != ctkIdent || name.Value().size() < 3 || !name.Value().starts_with("--")) return false;
  if (arguments.size() >= 2 && arguments[1].Kind() != ',') return false;
  return arguments.size() <= 2 || IsCssAnyValueFrom(arguments, 2);
}

bool SubstituteVars(int32_t propertyId, TOrvelCssTokenList& tokens, const TOrvelCustomPropertySource& element) {
  TVarSubstitution substitution(propertyId, element);
  if (!substitution.Append(tokens, 0)) {
    substitution.LearnSize(propertyId);
    return false;
  }
  tokens = substitution.Finish();
  return true;
}

}  // namespace orvel
