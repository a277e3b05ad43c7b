// tessaroo-runner [scenario-file] [options]   (--help lists the options and scenario commands)
// Starts the application headless through its start-up hook, plays the scenario (or the
// default session without one) and prints what a player would notice, frame by frame.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "AppHooks.h"
#include "Output.h"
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
  std::string trace;
  uint32_t seed = 1;
  double fps = 60.0;
  float width = 768.0f;
  float height = 1024.0f;
  bool log = false;
  bool sounds = false;
  bool help = false;
};

const char* const kUsage =
    "usage: tessaroo-runner [scenario-file] [--seed N] [--frames-per-second F] [--resources DIR]\n"
    "                       [--writable DIR] [--window WxH] [--trace FILE] [--sounds] [--log] [--help]\n";

const char* const kOptions =
    "  scenario-file          the steps to play (default: the built-in session); a path from where\n"
    "                         the runner was started\n"
    "  --seed N               the game's random seed, 0 to 4294967295 (default 1)\n"
    "  --frames-per-second F  frames per virtual second, 1 to 1000 (default 60)\n"
    "  --resources DIR        the resource folder (default: the build's)\n"
    "  --writable DIR         the device's writable folder, kept and reusable (default: a fresh\n"
    "                         temporary folder, removed at the end)\n"
    "  --window WxH           the screen size (default 768x1024)\n"
    "  --trace FILE           the trace to FILE; the game's own prints stay on standard output\n"
    "                         (default: the trace on standard output, the game's prints on\n"
    "                         standard error)\n"
    "  --sounds               every sound as it plays (default: a summary at the end)\n"
    "  --log                  the engine's log lines too, with the game's prints\n";

int usage(const std::string& why) {
  std::cerr << "tessaroo-runner: error: " << why << "\n" << kUsage << "(tessaroo-runner --help says more)\n";
  return 2;
}

// Digits only, within 32 bits: "-1", "1e3" or "4294967297" would play another seed than printed.
bool readSeed(const std::string& text, uint32_t* seed) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long long value = std::stoull(text);
  if (value > UINT32_MAX) return false;
  *seed = static_cast<uint32_t>(value);
  return true;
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
      if (!readSeed(v, &a->seed)) return *why = "--seed needs a number from 0 to 4294967295, not \"" + v + "\"", false;
    } else if (arg == "--frames-per-second") {
      if (!value(&v)) return false;
      a->fps = std::strtod(v.c_str(), &end);
      if (*end || v.empty() || !(a->fps >= 1.0 && a->fps <= 1000.0)) {
        return *why = "--frames-per-second needs 1 to 1000, not \"" + v + "\"", false;
      }
    } else if (arg == "--resources") {
      if (!value(&a->resources)) return false;
    } else if (arg == "--writable") {
      if (!value(&a->writable)) return false;
      if (a->writable.empty()) return *why = "--writable needs a folder", false;
    } else if (arg == "--trace") {
      if (!value(&a->trace)) return false;
      if (a->trace.empty()) return *why = "--trace needs a file", false;
    } else if (arg == "--window") {
      if (!value(&v)) return false;
      char rest = 0;
      if (std::sscanf(v.c_str(), "%fx%f%c", &a->width, &a->height, &rest) != 2 ||
          !(a->width > 0 && a->width <= 10000) || !(a->height > 0 && a->height <= 10000)) {
        return *why = "--window needs WxH (for example 768x1024), not \"" + v + "\"", false;
      }
    } else if (arg == "--log") {
      a->log = true;
    } else if (arg == "--sounds") {
      a->sounds = true;
    } else if (arg == "--help" || arg == "-h") {
      a->help = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return *why = "unknown option " + arg, false;
    } else if (arg.empty()) {
      return *why = "an empty scenario path", false;
    } else if (a->scenario.empty()) {
      a->scenario = arg;
    } else {
      return *why = "more than one scenario file (" + a->scenario + ", " + arg + ")", false;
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

  // The trace keeps its own stream from here on, before anything else can print.
  runner::Output output;
  if (!args.help && !output.open(args.trace, &why)) {
    std::cerr << "tessaroo-runner: error: " << why << "\n";
    return 2;
  }
  runner::Trace trace(output.trace());
  trace.setShowSounds(args.sounds);
  runner::Scenario scenario(trace);
  runner::installApplicationHooks(trace, scenario);
#ifdef TESSAROO_RUNNER_HAS_HUB
  runner::installHubHooks(trace, scenario);
#endif
#ifdef TESSAROO_RUNNER_HAS_ONLINE
  runner::installOnlineHooks(trace, scenario);
#endif
  if (args.help) {
    std::cout << "tessaroo-runner: plays a scenario against the game in the headless engine and prints what\n"
                 "a player would notice, frame by frame, stamped with the virtual time.\n\n"
              << kUsage << "\n"
              << kOptions << "\nScenario commands (one a line):\n"
              << scenario.help();
    return 0;
  }
  // Read before anything starts: a scenario that cannot be played leaves nothing behind.
  bool ok = args.scenario.empty() ? scenario.parse(runner::defaultSession()) : scenario.load(args.scenario);
  if (!ok) {
    output.close();
    std::cerr << "tessaroo-runner: error: " << scenario.error() << "\n";
    return 2;
  }

  // A fresh writable folder unless one is given; it is removed at the end.
  std::string tempDir;
  if (args.writable.empty()) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "tessaroo-runner-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      output.close();
      std::cerr << "tessaroo-runner: error: cannot make a temporary folder\n";
      return 1;
    }
    tempDir = pattern;
    args.writable = tempDir;
  }
#ifdef TESSAROO_RUNNER_HAS_HUB
  // The JVM must run before the launch, which asks the Java side for the session.
  runner::startHubServices(args.writable);
#endif

  engine::Headless::Options options;
  options.windowWidth = args.width;
  options.windowHeight = args.height;
  options.writablePath = args.writable;
  options.resourcePath = args.resources;
  options.seed = args.seed;
  options.framesPerSecond = static_cast<float>(args.fps);
  options.echoLog = args.log;
  options.startup = [] { engine_app_startup(); };

  char fps[32];
  std::snprintf(fps, sizeof fps, "%g", args.fps);
  trace.note("tessaroo-runner: seed " + std::to_string(args.seed) + ", " + fps + " frames per second, resources " +
             (args.resources.empty() ? std::string("(none)") : args.resources));
  engine::Headless::setFrameObserver(nullptr);
  int status = 0;
  if (!engine::Headless::start(options)) {
    std::cerr << "tessaroo-runner: error: the application did not start\n";
    status = 1;
  } else {
#ifdef TESSAROO_RUNNER_HAS_HUB
    runner::hubApplicationStarted();
#endif
    trace.onFrame(0, 0.0);
    engine::Headless::setFrameObserver([&trace](unsigned int frame, double time) { trace.onFrame(frame, time); });

    ok = scenario.play();
    if (engine::Headless::hasEnded()) trace.note("application ended");
    trace.finish(ok ? "scenario done" : "error: " + scenario.error());
    if (!ok) std::cerr << "tessaroo-runner: error: " << scenario.error() << "\n";
    status = ok ? 0 : 1;
    engine::Headless::setFrameObserver(nullptr);
  }

#ifdef TESSAROO_RUNNER_HAS_ONLINE
  // Before the engine goes: the client's update runs on the engine's scheduler.
  runner::stopOnlineServices();
#endif
  engine::Headless::shutdown();
#ifdef TESSAROO_RUNNER_HAS_HUB
  runner::stopHubServices(args.writable);
#endif
  output.close();
  if (!tempDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir, ec);
  }
  return status;
}
