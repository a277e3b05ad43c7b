// The demonstration adds only its scenes' names to the runner; without a scenario it runs a few seconds.
#include "AppHooks.h"
#include "Trace.h"

namespace runner {

void installApplicationHooks(Trace& trace, Scenario&) {
  trace.nameScene("DemoMenu", "demo menu");
  trace.nameScene("DemoSecond", "second demo scene");
}

const char* defaultSession() { return "wait 5\n"; }

}  // namespace runner
