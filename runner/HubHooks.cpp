#include "HubHooks.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "HubCommands.h"
#include "HubEvents.h"
#include "HubNetwork.h"
#include "PictureHostProcess.h"
#include "ServiceSettings.h"
#include "StopRequest.h"
#include "Trace.h"
#include "social/facebook/PhotoLoader.h"
#include "tessaroo/java/JavaVm.h"
#include "tessaroo/java/StandIn.h"

namespace runner {

namespace {

using tessaroo::java::StandIn;

std::unique_ptr<pictures_testing::PictureHostProcess>& pictureHost() {
  static std::unique_ptr<pictures_testing::PictureHostProcess> host;
  return host;
}

// The stand-in network's request ids go on from where the last run with this writable folder
// left them, as a real network's would: a new gift never reuses the id of one claimed before.
std::string counterFile(const std::string& writable) {
  return (std::filesystem::path(writable) / "tessaroo-runner-network.txt").string();
}

// After every frame: the picture host is kept alive while the session lasts; one that has
// stopped all the same is reaped and ends the run, since friends' pictures would fail from then on.
std::vector<std::string> watchPictureHost() {
  static KeepAlive keepAlive;
  auto& host = pictureHost();
  if (!host || !keepAlive.due() || host->keepAlive()) return {};
  const std::string why = serviceStopped("the picture host", host->exitStatus());
  host.reset();
  requestStop(why);
  return {why};
}

}  // namespace

void installHubHooks(Trace& trace, Scenario& scenario) {
  detail::addSocialTrace(trace);
  detail::addSocialCommands(scenario);
  trace.addEvents(watchPictureHost);
}

void hubApplicationStarted() {
  if (detail::jvmReady()) tessaroo::java::JavaVm::installFrameHook();
  detail::watchSavedPictures();
}

bool startHubServices(const std::string& writable) {
  bool ok = true;
  if (!tessaroo::java::JavaVm::start()) {
    std::cerr << "tessaroo-runner: the Java VM did not start; the social network is not available\n";
    ok = false;
  } else {
    StandIn::reset();
    for (const auto& [name, account] : detail::accountList()) {
      StandIn::addAccount(account.id, name + " " + account.lastName, name, account.lastName, true);
    }
    StandIn::addFriendship("1001", "1002");
    StandIn::addFriendship("1001", "1003");
    StandIn::addFriendship("1002", "1003");
    StandIn::setLoginAccount(detail::playerId());
    std::ifstream in(counterFile(writable));
    int counter = 0;
    if (in >> counter && counter > 0) StandIn::setRequestCounter(counter);
  }

  pictures_testing::PictureHostOptions options;
  options.anyUser = true;
  options.logPath = "/dev/null";  // the host's own lines would cut into the trace
  options.idleExitSeconds = serviceIdleSeconds();
  pictureHost() = std::make_unique<pictures_testing::PictureHostProcess>(options);
  std::string why;
  if (pictureHost()->start(&why)) {
    social::facebook::PhotoLoader::setPictureHost(pictureHost()->hostAndPort());
  } else {
    std::cerr << "tessaroo-runner: the picture host did not start (" << why << "); pictures stay the default\n";
    pictureHost().reset();
  }
  return ok;
}

void stopHubServices(const std::string& writable) {
  pictureHost().reset();
  if (!detail::jvmReady()) return;
  std::ofstream out(counterFile(writable), std::ios::trunc);
  out << StandIn::requestCounter() << "\n";
}

}  // namespace runner
