// tessaroo-runner [scenario-file] [--seed N] [--frames-per-second 60] [--resources DIR]
//                 [--writable DIR] [--window WxH] [--log]
// Starts the application headless through its start-up hook, plays the scenario (or a few
// seconds of frames without one) and prints what a player would notice, frame by frame.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "AppHooks.h"
#include "Scenario.h"
#include "Trace.h"
#include "engine/engine.h"
#ifdef TESSAROO_RUNNER_HAS_HUB
#include "HubHooks.h"
#endif
#ifdef TESSAROO_RUNNER_HAS_ONLINE
#include "OnlineHooks.h"
#endif

#ifndef TESSAROO_RESOURCES_DIR
#define TESSAROO_RESOURCES_DIR ""
#endif

namespace {

struct Arguments {
  std::string scenario;
  std::string resources;
  std::string writable;
  unsigned long seed = 1;
  double fps = 60.0;
  float width = 768.0f;
  float height = 1024.0f;
  bool log = false;
};

int usage(const std::string& why) {
  std::cerr << "tessaroo-runner: " << why << "\n"
            << "usage: tessaroo-runner [scenario-file] [--seed N] [--frames-per-second 60] [--resources DIR]\n"
            << "                       [--writable DIR] [--window WxH] [--log]\n";
  return 2;
}

bool parseArguments(int argc, char** argv, Arguments* a, std::string* why) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) {
        *why = arg + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    std::string v;
    char* end = nullptr;
    if (arg == "--seed") {
      if (!value(&v)) return false;
      a->seed = std::strtoul(v.c_str(), &end, 10);
      if (*end || v.empty()) return *why = "--seed needs a number", false;
    } else if (arg == "--frames-per-second") {
      if (!value(&v)) return false;
      a->fps = std::strtod(v.c_str(), &end);
      if (*end || !(a->fps >= 1.0 && a->fps <= 1000.0)) return *why = "--frames-per-second needs 1 to 1000", false;
    } else if (arg == "--resources") {
      if (!value(&a->resources)) return false;
    } else if (arg == "--writable") {
      if (!value(&a->writable)) return false;
    } else if (arg == "--window") {
      if (!value(&v)) return false;
      if (std::sscanf(v.c_str(), "%fx%f", &a->width, &a->height) != 2 || a->width <= 0 || a->height <= 0) {
        return *why = "--window needs WxH", false;
      }
    } else if (arg == "--log") {
      a->log = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return *why = "unknown option " + arg, false;
    } else if (a->scenario.empty()) {
      a->scenario = arg;
    } else {
      return *why = "more than one scenario file", false;
    }
  }
  return true;
}

// The build's resource folder: next to the runner's folder, else the one the build named.
std::string findResources(const char* argv0) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0, ec);
  for (auto dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    auto candidate = dir / "resources";
    if (std::filesystem::is_directory(candidate, ec) && std::filesystem::exists(candidate / "fonts", ec)) {
      return candidate.string();
    }
    if (dir == dir.root_path()) break;
  }
  return TESSAROO_RESOURCES_DIR;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  std::string why;
  if (!parseArguments(argc, argv, &args, &why)) return usage(why);
  if (args.resources.empty()) args.resources = findResources(argv[0]);

  // A fresh writable folder unless one is given; it is removed at the end.
  std::string tempDir;
  if (args.writable.empty()) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "tessaroo-runner-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      std::cerr << "tessaroo-runner: cannot make a temporary folder\n";
      return 1;
    }
    tempDir = pattern;
    args.writable = tempDir;
  }

  runner::Trace trace(std::cout);
  runner::Scenario scenario(trace);
  runner::installApplicationHooks(trace, scenario);
#ifdef TESSAROO_RUNNER_HAS_HUB
  // The JVM must run before the launch, which asks the Java side for the session.
  runner::installHubHooks(trace, scenario);
#endif
#ifdef TESSAROO_RUNNER_HAS_ONLINE
  runner::installOnlineHooks(trace, scenario);
#endif
  bool ok = args.scenario.empty() ? scenario.parse(runner::defaultSession()) : scenario.load(args.scenario);
  if (!ok) {
    std::cerr << "tessaroo-runner: error: " << scenario.error() << "\n";
    return 2;
  }

  engine::Headless::Options options;
  options.windowWidth = args.width;
  options.windowHeight = args.height;
  options.writablePath = args.writable;
  options.resourcePath = args.resources;
  options.seed = static_cast<uint32_t>(args.seed);
  options.framesPerSecond = static_cast<float>(args.fps);
  options.echoLog = args.log;
  options.startup = [] { engine_app_startup(); };

  std::cout << "tessaroo-runner: seed " << args.seed << ", " << args.fps << " frames per second, resources "
            << (args.resources.empty() ? "(none)" : args.resources) << "\n";
  engine::Headless::setFrameObserver(nullptr);
  if (!engine::Headless::start(options)) {
    std::cerr << "tessaroo-runner: error: the application did not start\n";
    engine::Headless::shutdown();
    return 1;
  }
#ifdef TESSAROO_RUNNER_HAS_HUB
  runner::hubApplicationStarted();
#endif
  trace.onFrame(0, 0.0);
  engine::Headless::setFrameObserver([&trace](unsigned int frame, double time) { trace.onFrame(frame, time); });

  ok = scenario.play();
  if (engine::Headless::hasEnded()) trace.note("application ended");
  trace.note(ok ? "scenario done" : "error: " + scenario.error());

#ifdef TESSAROO_RUNNER_HAS_ONLINE
  // Before the engine goes: the client's update runs on the engine's scheduler.
  runner::stopOnlineServices();
#endif
  engine::Headless::shutdown();
#ifdef TESSAROO_RUNNER_HAS_HUB
  runner::stopHubServices();
#endif
  if (!tempDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir, ec);
  }
  return ok ? 0 : 1;
}
