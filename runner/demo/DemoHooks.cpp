// The demonstration adds nothing to the runner; without a scenario it runs a few seconds.
#include "AppHooks.h"

namespace runner {

void installApplicationHooks(Trace&, Scenario&) {}

const char* defaultSession() { return "wait 5\n"; }

}  // namespace runner
