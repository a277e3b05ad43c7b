/*
 * Checks the runner's command line and words its refusals, usage and help. parseArguments fills an
 * Arguments from argv and only looks at the disk; prepareWritableFolder is the step that may
 * create a folder and writes a probe file in it. Both report failure by returning false with a
 * reason in *why, which printError or usage can then show. The limits are enforced in code but
 * spelled out again in the help texts, so the two have to change together.
 */
#include "CommandLine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "PrintableText.h"
#include "ScenarioFile.h"

namespace runner {

namespace {

// The options, in two lines after "usage: NAME ".
const char* const kUsage[] = {"[scenario-file] [--seed N] [--frames-per-second F] [--resources DIR]",
                              "[--writable DIR] [--window WxH] [--trace FILE] [--sounds] [--log] [--help]"};

// The limit is written as words in kOptions and again in the exit statuses of printHelp; this
// stops the build when the constant moves away from them.
static_assert(kMaxScenarioBytes == 1024 * 1024, "the help says 1 MiB");

std::string usageText(const std::string& program) {
  // The second line is indented by the length of this start, so the options align under each other
  // whatever the program is called: "usage: runner " gives 14 spaces.
  const std::string start = "usage: " + program + " ";
  return start + kUsage[0] + "\n" + std::string(start.size(), ' ') + kUsage[1] + "\n";
}

const char* const kOptions =
    "  scenario-file          the steps to play (default: the built-in session); a path from where\n"
    "                         the runner was started; UTF-8 text of 1 MiB at most (a file, a\n"
    "                         terminal or a pipe such as /dev/stdin)\n"
    "  --seed N               the game's random seed, 0 to 4294967295 (default 1)\n"
    "  --frames-per-second F  frames per virtual second, 1 to 1000 (default 60)\n"
    "  --resources DIR        the resource folder (default: the build's)\n"
    "  --writable DIR         the device's writable folder, kept and reusable; made when missing,\n"
    "                         but not its parent folder (default: a fresh temporary folder,\n"
    "                         removed at the end)\n"
    "  --window WxH           the screen size (default 768x1024)\n"
    "  --trace FILE           the trace to FILE, opened once the command line and the scenario\n"
    "                         are accepted, never the scenario file; the game's own prints stay on\n"
    "                         standard output (default: the trace on standard output, the game's\n"
    "                         prints on standard error)\n"
    "  --sounds               every sound as it plays (default: a summary at the end)\n"
    "  --log                  the engine's log lines too, with the game's prints\n";

// Digits only, within 32 bits: "-1", "1e3" or "4294967297" would play another seed than printed.
// Leading zeros do not count ("00000000001" is 1).
bool readSeed(const std::string& text, uint32_t* seed) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  // For a text of zeros alone the search finds nothing, and min falls back to the last digit, so
  // "000" is read as "0".
  const std::size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
  // 4294967295 has ten digits, so anything longer is out of range. Refusing it here also keeps
  // stoull from throwing on a number too long for it; ten digits that are still too large, such as
  // 4294967296, are caught after the conversion.
  if (text.size() - first > 10) return false;
  const unsigned long long value = std::stoull(text.substr(first));
  if (value > UINT32_MAX) return false;
  *seed = static_cast<uint32_t>(value);
  return true;
}

// A folder given on the command line, from where the runner was started: the engine and the
// services it starts all get the same absolute path.
std::string absolute(const std::string& path) {
  // With an error code the call does not throw, and on failure the path is returned as typed. The
  // normalising is done on the text alone: started in /tmp, "./out/../res" becomes "/tmp/res"
  // without a look at links.
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path : full.lexically_normal().string();
}

// The resource folder must be there and readable, or the run would fail later at a missing label.
bool readableFolder(const std::string& path, std::string* why) {
  std::error_code ec;
  const std::string shown = "\"" + path + "\"";
  // The comma form, used throughout this file, stores the reason and then returns false.
  if (path.empty()) return *why = "needs a folder", false;
  if (!std::filesystem::exists(path, ec)) return *why = shown + ": no such folder", false;
  if (!std::filesystem::is_directory(path, ec)) return *why = shown + " is not a folder", false;
  // A folder needs the search permission as well as the read one, or its files could be listed but
  // not opened.
  if (::access(path.c_str(), R_OK | X_OK) != 0) return *why = shown + ": cannot read the folder", false;
  return true;
}

// The same file under another spelling (a relative path, a link): writing the trace there would
// overwrite the scenario. A terminal or a pipe may serve both.
bool sameRegularFile(const std::string& one, const std::string& other) {
  struct stat a {}, b {};
  // stat follows links, and device plus inode identify the file whatever its spelling. A trace
  // file that does not exist yet fails the first stat and so counts as different.
  return ::stat(one.c_str(), &a) == 0 && ::stat(other.c_str(), &b) == 0 && S_ISREG(a.st_mode) && S_ISREG(b.st_mode) &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

void printError(const std::string& program, const std::string& why) {
  // The reason often quotes arguments as they were typed, so it passes through printable first.
  std::cerr << program << ": error: " << printable(why) << "\n";
}

// Returns the exit status the help gives for a bad command line, so that a caller can return the
// result directly.
int usage(const std::string& program, const std::string& why) {
  printError(program, why);
  std::cerr << usageText(program) << "(" << program << " --help says more)\n";
  return 2;
}

// Options and the scenario path may come in any order. A repeated option overrides the earlier
// value, but a second scenario path is refused. Values are stored as they are read, so after a
// false return *a may be partly filled.
bool parseArguments(int argc, char** argv, Arguments* a, std::string* why) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument whatever it looks like and moves i past it, so the loop does not see
    // the value as an option or a scenario path.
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
      // *end is set when text follows the number, as in "60x"; an empty value leaves it at zero
      // and needs its own test. The range is written as a negation so that NaN, which fails every
      // comparison, is refused too.
      if (*end || v.empty() || !(a->fps >= 1.0 && a->fps <= 1000.0)) {
        return *why = "--frames-per-second needs 1 to 1000, not \"" + v + "\"", false;
      }
    } else if (arg == "--resources") {
      if (!value(&a->resources)) return false;
      // Here v receives the reason, not a value. The check comes before the path is made absolute,
      // so the message shows it as typed.
      if (!readableFolder(a->resources, &v)) return *why = "--resources " + v, false;
      a->resources = absolute(a->resources);
    } else if (arg == "--writable") {
      if (!value(&a->writable)) return false;
      if (a->writable.empty()) return *why = "--writable needs a folder", false;
      std::error_code ec;
      // A missing folder passes here, since prepareWritableFolder can make it.
      if (std::filesystem::exists(a->writable, ec) && !std::filesystem::is_directory(a->writable, ec)) {
        return *why = "--writable \"" + a->writable + "\" is not a folder", false;
      }
      a->writable = absolute(a->writable);
    } else if (arg == "--trace") {
      if (!value(&a->trace)) return false;
      if (a->trace.empty()) return *why = "--trace needs a file", false;
    } else if (arg == "--window") {
      if (!value(&v)) return false;
      char rest = 0;
      // Exactly two conversions must succeed: "768x1024" gives 2, "768" gives 1, and "768x1024p"
      // gives 3 because the last %c picks up the trailing letter.
      if (std::sscanf(v.c_str(), "%fx%f%c", &a->width, &a->height, &rest) != 2 ||
          !(a->width > 0 && a->width <= 10000) || !(a->height > 0 && a->height <= 10000)) {
        return *why = "--window needs WxH (for example 768x1024), not \"" + v + "\"", false;
      }
    } else if (arg == "--log") {
      a->log = true;
    } else if (arg == "--sounds") {
      a->sounds = true;
    } else if (arg == "--help" || arg == "-h") {
      // Only sets the flag: the remaining arguments are still checked, and a bad one still fails
      // the call.
      a->help = true;
    } else if (!arg.empty() && arg[0] == '-') {
      // A scenario file whose name begins with a dash has to be given as "./-name".
      return *why = "unknown option " + arg, false;
    } else if (arg.empty()) {
      // An empty a->scenario means that none was given, so an empty argument cannot be stored as a
      // path.
      return *why = "an empty scenario path", false;
    } else if (a->scenario.empty()) {
      a->scenario = arg;
    } else {
      return *why = "more than one scenario file (" + a->scenario + ", " + arg + ")", false;
    }
  }
  // Done after the loop, when both paths are known in whichever order they came.
  if (!a->trace.empty() && !a->scenario.empty() && sameRegularFile(a->trace, a->scenario)) {
    return *why = "--trace \"" + a->trace + "\" is the scenario file: the trace would overwrite it", false;
  }
  return true;
}

// Expects the absolute path parseArguments stores: a bare "state" has an empty parent and would be
// refused. *made is true only when this call created the folder, and stays true if the probe then
// fails, so the caller can tell.
bool prepareWritableFolder(const std::string& path, bool* made, std::string* why) {
  *made = false;
  const std::string shown = "--writable \"" + path + "\"";
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    std::filesystem::path folder(path);
    // With a trailing slash the last component is empty, and parent_path would give the folder
    // itself instead of the one above it.
    if (!folder.has_filename()) folder = folder.parent_path();  // "state/"
    const std::filesystem::path parent = folder.parent_path();
    if (!std::filesystem::is_directory(parent, ec)) {
      return *why = shown + ": no such folder \"" + parent.string() + "\" to make it in", false;
    }
    // Makes one level only; the parent was checked first so that its absence gets a message naming
    // it.
    if (::mkdir(path.c_str(), 0755) != 0) {
      return *why = shown + ": cannot make the folder: " + std::strerror(errno), false;
    }
    *made = true;
  }
  // Tried, not asked: access() says yes to root where nothing can be written (/proc).
  std::string probe = path + "/.tessaroo-runner-probe-XXXXXX";
  // mkstemp replaces the X's in place, so probe then holds the name to unlink. It creates a new
  // file and never opens an existing one.
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return *why = shown + ": cannot write in the folder: " + std::strerror(errno), false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

// The command list comes from the caller as finished text, while the exit statuses are written out
// here and must agree with what usage returns.
void printHelp(std::ostream& out, const std::string& program, const std::string& commands) {
  out << program
      << ": plays a scenario against the game in the headless engine and prints what\n"
         "a player would notice, frame by frame, stamped with the virtual time.\n\n"
      << usageText(program) << "\n"
      << kOptions << "\nScenario commands (one a line):\n"
      << commands
      << "\nExit status: 0 the scenario played to its end; 1 a step failed (the trace's last line says\n"
         "which), the session could not start or the trace could not be written (standard error says\n"
         "why); 2 a bad option, scenario file (not UTF-8 text, past 1 MiB), writable folder or trace\n"
         "file that cannot be opened, refused before anything starts; stopped by a signal (SIGINT,\n"
         "SIGTERM, SIGHUP, SIGQUIT), after stopping what it started and removing its temporary folder,\n"
         "the shell's usual 128 + its number (130, 143, 129, 131).\n";
}

}  // namespace runner
