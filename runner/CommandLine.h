#pragma once
// The runner's command line: the options it takes, each checked as it is read (a value out of
// range is refused with the reason, never played as another), and the usage, help and error
// texts, which name the program (`program`: tessaroo-runner, tessaroo-runner-demo). Read once at
// the start of main.

#include <cstdint>
#include <ostream>
#include <string>

namespace runner {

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

// False with `why` set on an option that cannot be played, or a trace that would overwrite the
// scenario file.
bool parseArguments(int argc, char** argv, Arguments* a, std::string* why);
// The writable folder, once the scenario is accepted: made when it is missing (itself, not a
// missing parent) and tried by writing in it; `made` tells whether it was made. False with `why`
// set when it cannot serve.
bool prepareWritableFolder(const std::string& path, bool* made, std::string* why);
// "PROGRAM: error: WHY" on standard error, what is not UTF-8 shown escaped.
void printError(const std::string& program, const std::string& why);
// The error and the usage on standard error; the exit status of a refused command line.
int usage(const std::string& program, const std::string& why);
// The help: what the runner does, the usage, the options and then `commands`, the scenario
// commands one a line.
void printHelp(std::ostream& out, const std::string& program, const std::string& commands);

}  // namespace runner
