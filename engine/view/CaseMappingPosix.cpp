/*
 * Outside Windows the system mapping is the Latin one.
 */
#include "engine/view/CaseMapping.h"

namespace orvel {

std::unique_ptr<TOrvelCaseMapping> CreateSystemCaseMapping() { return std::make_unique<TOrvelLatinCaseMapping>(); }

}  // namespace orvel
