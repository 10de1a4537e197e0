#pragma once
// Orvel.Style, var(): custom property references. A declaration that holds var() is kept raw
// (TOrvelStyle stores its tokens) until its element is known; then every var() is replaced by the
// tokens of the custom property as the element or its nearest ancestor declares it, or by the
// reference's fallback, and the value is parsed again.
//
// A custom property may be used any number of times in one value (padding: var(--s) var(--s));
// only a reference that leads back to a property whose substitution is in progress (--a: var(--a),
// or --a and --b referring to each other) is a cycle, which leaves the value unsubstituted.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "engine/css/CssTokenList.h"

namespace orvel {

// Where var() finds custom properties: the element whose style is being resolved.
class TOrvelCustomPropertySource {
 public:
  virtual ~TOrvelCustomPropertySource() = default;
  // The raw tokens of the custom property (an interned "--name" id) from the element's own style,
  // else from its nearest ancestor that declares it; false when none does. The tokens stay valid
  // while the styles they come from stay unchanged.
  virtual bool GetTokensProperty(int32_t propertyId, TOrvelCssTokenSpan& tokens) const = 0;

  // Per custom property id, the fewest tokens its substitution is known to walk: learnt when one
  // went past the bound, so that every later substitution with the same custom properties in
  // sight fails at once instead of walking the same tokens again. The answer is shared by every
  // source that sees the same custom properties; null when the source keeps nothing.
  using TVarSizes = std::unordered_map<int32_t, size_t>;
  virtual TVarSizes* GetVarSizes() const { return nullptr; }
};

// Substitution stops with a failure past these bounds, so hostile custom properties that refer to
// each other in long chains or multiply each other's tokens cost bounded time and memory.
inline constexpr int32_t kMaxVarSubstitutionDepth = 64;
inline constexpr size_t kMaxVarSubstitutionTokens = 16384;

// A var() function (the name in any ASCII case) at any depth.
bool ContainsVarFunction(TOrvelCssTokenSpan tokens);

// The arguments of var(): an ident of at least three characters that begins with "--"; then
// nothing, or a comma and a fallback that passes IsCssAnyValueFrom (the fallback may be empty).
bool IsValidVarArguments(TOrvelCssTokenSpan arguments);

// Replaces every var() of the tokens, a value of the property with the id, at every depth (in
// substituted tokens and fallbacks too). True when every one was replaced; false, with the tokens
// unchanged, when a reference is invalid, names a property that neither the element nor an
// ancestor declares and has no fallback, forms a cycle (a property referring to itself counts), or
// goes past the bounds above.
bool SubstituteVars(int32_t propertyId, TOrvelCssTokenList& tokens, const TOrvelCustomPropertySource& element);

}  // namespace orvel
