#include "engine/dom/ComputedValues.h"

namespace orvel {

// Stand-in: nothing is derived yet, so every field keeps the value it has.
void ComputeValues(TOrvelCssProperties& /*css*/, TOrvelDeclaredValueSource& /*element*/, TOrvelDocument* /*document*/) {
}

}  // namespace orvel
