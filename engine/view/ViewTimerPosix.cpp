/*
 * Without a message loop the view's timers tick only when their owner calls Tick.
 */
#include "engine/view/ViewTimer.h"

namespace orvel {

std::unique_ptr<TOrvelTimer> CreateSystemTimer() { return std::make_unique<TOrvelManualTimer>(); }

}  // namespace orvel
