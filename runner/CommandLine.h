#pragma once
// The runner's command line: the options it takes, each checked as it is read (a value out of
// range is refused with the reason, never played as another), and the usage and help texts. Read
// once at the start of main.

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

// False with `why` set on an option that cannot be played.
bool parseArguments(int argc, char** argv, Arguments* a, std::string* why);
// The error and the usage on standard error; the exit status of a refused command line.
int usage(const std::string& why);
// The help: what the runner does, the usage, the options and then `commands`, the scenario
// commands one a line.
void printHelp(std::ostream& out, const std::string& commands);

}  // namespace runner
