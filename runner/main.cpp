// tessaroo-runner [scenario-file] [options]   (--help lists the options and scenario commands)
// (tessaroo-runner-demo, the same over the engine's demonstration)
// Starts the application headless through its start-up hook, plays the scenario (or the
// default session without one) and prints what a player would notice, frame by frame.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "AppHooks.h"
#include "CommandLine.h"
#include "Output.h"
#include "Scenario.h"
#include "ScenarioFile.h"
#include "StopRequest.h"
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
// The executable's own name, as its messages give it.
#ifndef TESSAROO_RUNNER_NAME
#define TESSAROO_RUNNER_NAME "tessaroo-runner"
#endif

namespace {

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
  const std::string program = TESSAROO_RUNNER_NAME;
  // Before any thread or child exists: an interrupted run still stops them and cleans up.
  runner::installStopSignals();
  runner::Arguments args;
  std::string why;
  if (!runner::parseArguments(argc, argv, &args, &why)) return runner::usage(program, why);
  if (args.resources.empty()) args.resources = findResources(argv[0]);

  // With the trace on standard output, the game's prints are kept apart before anything else
  // can print; a trace file waits until the run is accepted, so a refused run leaves it as it was.
  runner::Output output;
  if (!args.help && args.trace.empty() && !output.open("", &why)) {
    runner::printError(program, why);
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
    runner::printHelp(std::cout, program, scenario.help());
    return 0;
  }
  const auto refuse = [&](const std::string& reason) {
    output.close();
    runner::printError(program, reason);
    return 2;
  };
  // Read before anything starts: a scenario that cannot be played leaves nothing behind, and a
  // trace file is opened only once the scenario and the writable folder are accepted.
  std::string text = runner::defaultSession();
  if (!args.scenario.empty()) {
    const runner::ScenarioRead read = runner::readScenarioFile(args.scenario, &text, &why);
    if (read == runner::ScenarioRead::kInterrupted) {
      output.close();
      runner::printError(program, runner::stopReason() + " while the scenario was read");
      runner::endBySignal();
      return 128 + runner::stopSignal();
    }
    if (read == runner::ScenarioRead::kRefused) return refuse(why);
  }
  if (!(args.scenario.empty() ? scenario.parse(text) : scenario.parse(text, args.scenario))) {
    return refuse(scenario.error());
  }
  bool madeWritable = false;
  if (!args.writable.empty() && !runner::prepareWritableFolder(args.writable, &madeWritable, &why)) return refuse(why);
  if (!args.trace.empty() && !output.open(args.trace, &why)) {
    if (madeWritable) ::rmdir(args.writable.c_str());
    return refuse(why);
  }

  // A fresh writable folder unless one is given; it is removed at the end.
  std::string tempDir;
  if (args.writable.empty()) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "tessaroo-runner-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      output.close();
      runner::printError(program, "cannot make a temporary folder");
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
  // No machine path: the same session from two checkouts prints the same trace.
  trace.note(program + ": seed " + std::to_string(args.seed) + ", " + fps + " frames per second");
  engine::Headless::setFrameObserver(nullptr);
  int status = 0;
  if (trace.failed()) {
    status = 1;
  } else if (runner::stopRequested()) {
    trace.finish("error: " + runner::stopReason());
    runner::printError(program, runner::stopReason());
    status = 1;
  } else if (!engine::Headless::start(options)) {
    runner::printError(program, "the application did not start");
    status = 1;
  } else {
#ifdef TESSAROO_RUNNER_HAS_HUB
    runner::hubApplicationStarted();
#endif
    trace.onFrame(0, 0.0);
    engine::Headless::setFrameObserver([&trace](unsigned int frame, double time) {
      trace.onFrame(frame, time);
      runner::actOnStop();
    });
    runner::actOnStop();

    const bool ok = scenario.play();
    if (engine::Headless::hasEnded() && !runner::stopRequested()) trace.note("application ended");
    trace.finish(ok ? "scenario done" : "error: " + scenario.error());
    if (!ok && !trace.failed()) runner::printError(program, scenario.error());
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
  const std::string lost = output.writeError();
  if (!lost.empty()) {
    runner::printError(program, lost);
    status = 1;
  }
  if (!tempDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir, ec);
  }
  runner::endBySignal();
  return runner::stopSignal() != 0 ? 128 + runner::stopSignal() : status;
}
