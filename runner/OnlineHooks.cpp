#include "OnlineHooks.h"

#include <string>
#include <vector>

#include "OnlineCommands.h"
#include "OnlineProcesses.h"
#include "OnlineScene.h"
#include "OnlineSession.h"
#include "OnlineTrace.h"
#include "OnlineWaits.h"
#include "Trace.h"

namespace runner {

namespace {

// After every frame: the service once an online scene shows, the wait for the next frame, then
// what became of the services and what the players heard.
std::vector<std::string> onlineEvents() {
  detail::OnlineState& st = detail::state();
  if (!st.serviceTried && detail::onlineSceneShowing()) {
    std::string why;
    detail::ensureService(&why);
  }
  detail::pace();
  std::vector<std::string> lines = detail::watchService();
  for (std::string& line : st.news) lines.push_back(std::move(line));
  st.news.clear();
  return lines;
}

}  // namespace

void installOnlineHooks(Trace& trace, Scenario& scenario) {
  // What changed at the table comes first in a frame, before the turn label it changes.
  trace.addMoves(detail::gameLines);
  trace.addEvents(onlineEvents);
  detail::addOnlineCommands(trace, scenario);
}

void stopOnlineServices() { detail::stopProcesses(); }

}  // namespace runner
