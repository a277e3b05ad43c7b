// trace_check: plays a runner session and checks the trace it prints.
//
//   trace_check --expect FILE [--exit N] -- PROGRAM ARGS...
//       Runs the program once. Its exit status must be N (0 unless given) and its standard
//       output must hold, in order, a line matching each expectation of FILE: one ECMAScript
//       regular expression a line, searched within the trace line; "!REGEX" lines name what no
//       line may match; "#" lines and blank lines are ignored.
//       Then every expectation is checked to be able to fail. One that matches any line (the
//       empty line, or every line of the trace) names nothing and is an error; so is one whose
//       matches need fewer than 6 characters as it spells them (`label`, `e`: too short to say
//       what the line holds). And with the lines
//       it matches taken out of its place in the trace (after the line the expectation before it
//       met, before the one the expectation after it met), the check must no longer pass: an
//       expectation that still passes (one that lines elsewhere meet as well) is an error, so
//       each one stands for what it names.
//   trace_check --replay [--ignore REGEX]... -- PROGRAM ARGS...
//       Runs the program twice; both traces must be the same bytes (lines matching an
//       --ignore expression left out) and both runs must exit 0.
//
// The program's standard error passes through. Exit status 0 when every check holds.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace {

using tessaroo::testing::ChildProcess;

struct Expectation {
  int line = 0;  // in the expectation file
  std::string text;
  std::regex pattern;
  bool forbidden = false;
};

// An expectation must spell out at least this many characters of what it meets.
constexpr int kFewestSpelled = 6;

// The fewest characters a match of an ECMAScript pattern holds as the pattern spells them
// (letters, digits, blanks, punctuation, escaped or not), leaving out what classes, wildcards,
// anchors, look-aheads and back-references stand for: an alternation counts its shortest branch,
// a quantifier its least repeat.
class Spelled {
 public:
  explicit Spelled(const std::string& pattern) : _p(pattern) {}
  int count() { return alternation(); }

 private:
  int alternation() {
    int fewest = sequence();
    while (_i < _p.size() && _p[_i] == '|') {
      ++_i;
      fewest = std::min(fewest, sequence());
    }
    return fewest;
  }
  int sequence() {
    int total = 0;
    while (_i < _p.size() && _p[_i] != '|' && _p[_i] != ')') total += repeated(atom());
    return total;
  }
  int repeated(int once) {
    if (_i >= _p.size()) return once;
    const char c = _p[_i];
    int least = 1;
    if (c == '*' || c == '?') {
      least = 0;
      ++_i;
    } else if (c == '+') {
      ++_i;
    } else if (c == '{' && _i + 1 < _p.size() && std::isdigit(static_cast<unsigned char>(_p[_i + 1]))) {
      least = std::atoi(_p.c_str() + _i + 1);
      while (_i < _p.size() && _p[_i] != '}') ++_i;
      ++_i;
    } else {
      return once;
    }
    if (_i < _p.size() && _p[_i] == '?') ++_i;  // lazy
    return once * std::min(least, 1000);
  }
  int atom() {
    const char c = _p[_i++];
    if (c == '(') {
      bool lookAhead = false;
      if (_i < _p.size() && _p[_i] == '?') {
        lookAhead = _i + 1 < _p.size() && (_p[_i + 1] == '=' || _p[_i + 1] == '!');
        _i += 2;
      }
      const int inner = alternation();
      if (_i < _p.size()) ++_i;  // ')'
      return lookAhead ? 0 : inner;
    }
    if (c == '[') {
      if (_i < _p.size() && _p[_i] == '^') ++_i;
      if (_i < _p.size() && _p[_i] == ']') ++_i;
      while (_i < _p.size() && _p[_i] != ']') _i += _p[_i] == '\\' ? 2 : 1;
      ++_i;
      return 0;
    }
    if (c == '.' || c == '^' || c == '$') return 0;
    if (c != '\\' || _i >= _p.size()) return 1;
    const char e = _p[_i++];
    if (!std::isalnum(static_cast<unsigned char>(e))) return 1;  // an escaped sign: itself
    if (e == 'x') return _i += 2, 1;
    if (e == 'u') return _i += 4, 1;
    if (e == 'c') return _i += 1, 1;
    // \t \n \r \f \v \0 are characters; \d \w \s \b, their capitals and back-references are not.
    return std::string("tnrfv0").find(e) != std::string::npos ? 1 : 0;
  }

  const std::string& _p;
  std::size_t _i = 0;
};

struct Run {
  std::vector<std::string> lines;
  int status = -1;  // the exit code, -1 when the program did not exit normally
};

// The program's output, line by line, until it closes it; then its exit. A run is bounded by
// CTest's time-out, far above its normal time.
bool play(const std::vector<std::string>& argv, Run* run, std::string* error) {
  ChildProcess child;
  ChildProcess::Options options;
  options.argv = argv;
  if (child.spawn(options, error) != ChildProcess::Spawn::kStarted) return false;
  child.closeStdin();
  std::string line;
  for (;;) {
    const ChildProcess::Read read = child.readLine(line, tessaroo::testing::deadlineAfter(3600));
    if (read == ChildProcess::Read::kLine) {
      run->lines.push_back(line);
    } else if (read == ChildProcess::Read::kClosed) {
      if (!line.empty()) run->lines.push_back(line);
      break;
    }
  }
  if (!child.waitExit(600)) {
    *error = "the program did not exit";
    return false;
  }
  const int status = child.exitStatus();
  run->status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

bool readExpectations(const std::string& path, std::vector<Expectation>* out, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::string text;
  bool shortOnes = false;
  for (int number = 1; std::getline(in, text); ++number) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty() || text[0] == '#') continue;
    Expectation e;
    e.line = number;
    e.forbidden = text[0] == '!';
    e.text = e.forbidden ? text.substr(1) : text;
    try {
      e.pattern = std::regex(e.text, std::regex::ECMAScript | std::regex::optimize);
    } catch (const std::regex_error& bad) {
      *error = path + ":" + std::to_string(number) + ": not a regular expression: " + bad.what();
      return false;
    }
    // What must not appear may be short ("!error:"); what must appear names what it holds.
    if (!e.forbidden && Spelled(e.text).count() < kFewestSpelled) {
      std::cerr << path << ":" << number << ": this expectation spells fewer than " << kFewestSpelled
                << " characters of what it meets, too few to name what the line holds: " << e.text << "\n";
      shortOnes = true;
    }
    out->push_back(std::move(e));
  }
  if (shortOnes) *error = path + " holds expectations too short to name anything";
  return !shortOnes;
}

// matches[e][l]: expectation e matches trace line l.
using Matches = std::vector<std::vector<bool>>;

// The first expectation that finds no line (in order after the last one's), -1 when all do.
// Lines with skip[l] set are left out. A forbidden expectation fails on any line it matches.
// `found[e]`, when asked for, is the line each positive expectation met.
int firstUnmet(const std::vector<Expectation>& expect, const Matches& matches, const std::vector<bool>& skip,
               std::size_t* where, std::vector<std::size_t>* found = nullptr) {
  if (found) found->assign(expect.size(), 0);
  std::size_t next = 0;
  for (std::size_t e = 0; e < expect.size(); ++e) {
    const std::vector<bool>& m = matches[e];
    if (expect[e].forbidden) {
      for (std::size_t l = 0; l < m.size(); ++l) {
        if (m[l] && !skip[l]) {
          *where = l;
          return static_cast<int>(e);
        }
      }
      continue;
    }
    std::size_t l = next;
    while (l < m.size() && (!m[l] || skip[l])) ++l;
    if (l == m.size()) {
      *where = next;
      return static_cast<int>(e);
    }
    if (found) (*found)[e] = l;
    next = l + 1;
  }
  return -1;
}

int check(const std::string& file, int exitWanted, const std::vector<std::string>& argv) {
  std::vector<Expectation> expect;
  std::string error;
  if (!readExpectations(file, &expect, &error)) {
    std::cerr << "trace_check: " << error << "\n";
    return 2;
  }
  Run run;
  if (!play(argv, &run, &error)) {
    std::cerr << "trace_check: " << error << "\n";
    return 1;
  }
  int failures = 0;
  if (run.status != exitWanted) {
    std::cerr << "trace_check: the program exited with " << run.status << ", not " << exitWanted << "\n";
    ++failures;
  }
  Matches matches(expect.size(), std::vector<bool>(run.lines.size()));
  for (std::size_t e = 0; e < expect.size(); ++e) {
    for (std::size_t l = 0; l < run.lines.size(); ++l)
      matches[e][l] = std::regex_search(run.lines[l], expect[e].pattern);
  }
  const std::vector<bool> none(run.lines.size(), false);
  std::size_t where = 0;
  std::vector<std::size_t> found;
  const int unmet = firstUnmet(expect, matches, none, &where, &found);
  if (unmet >= 0) {
    const Expectation& e = expect[static_cast<std::size_t>(unmet)];
    if (e.forbidden) {
      std::cerr << file << ":" << e.line << ": trace line " << where + 1 << " matches what must not appear: " << e.text
                << "\n  " << run.lines[where] << "\n";
    } else {
      std::cerr << file << ":" << e.line << ": no trace line from line " << where + 1 << " on matches: " << e.text
                << "\n";
    }
    ++failures;
  } else {
    // Each expectation must be what holds the check: without what it names, the check fails.
    std::vector<std::size_t> positive;
    for (std::size_t e = 0; e < expect.size(); ++e) {
      if (!expect[e].forbidden) positive.push_back(e);
    }
    for (std::size_t k = 0; k < positive.size(); ++k) {
      const std::size_t e = positive[k];
      // Taking its lines out would leave it the next expectation's line to meet, so this one is
      // told apart: a match-anything line passes wherever it stands.
      bool anyLine = std::regex_search(std::string(), expect[e].pattern);
      if (!anyLine && !run.lines.empty()) {
        anyLine = true;
        for (std::size_t l = 0; l < run.lines.size() && anyLine; ++l) anyLine = matches[e][l];
      }
      if (anyLine) {
        std::cerr << file << ":" << expect[e].line << ": this expectation matches any line, so it names nothing: "
                  << expect[e].text << "\n";
        ++failures;
        continue;
      }
      const std::size_t from = k == 0 ? 0 : found[positive[k - 1]] + 1;
      const std::size_t to = k + 1 == positive.size() ? run.lines.size() : found[positive[k + 1]];
      std::vector<bool> skip = none;
      for (std::size_t l = from; l < to; ++l) skip[l] = matches[e][l];
      std::size_t ignored = 0;
      if (firstUnmet(expect, matches, skip, &ignored) < 0) {
        std::cerr << file << ":" << expect[e].line << ": the check still passes without the lines this expectation "
                  << "meets between trace lines " << from + 1 << " and " << to << " (first: " << run.lines[found[e]]
                  << "): " << expect[e].text << "\n";
        ++failures;
      }
    }
  }
  if (failures > 0) {
    std::cerr << "---- the trace (" << run.lines.size() << " lines) ----\n";
    for (const std::string& line : run.lines) std::cerr << line << "\n";
    return 1;
  }
  std::cout << "trace_check: " << run.lines.size() << " trace lines meet the " << expect.size() << " expectations of "
            << file << "\n";
  return 0;
}

int replay(const std::vector<std::regex>& ignore, const std::vector<std::string>& argv) {
  Run runs[2];
  for (Run& run : runs) {
    std::string error;
    if (!play(argv, &run, &error)) {
      std::cerr << "trace_check: " << error << "\n";
      return 1;
    }
    if (run.status != 0) {
      std::cerr << "trace_check: the program exited with " << run.status << "\n";
      return 1;
    }
    std::vector<std::string> kept;
    for (std::string& line : run.lines) {
      bool skip = false;
      for (const std::regex& r : ignore) skip = skip || std::regex_search(line, r);
      if (!skip) kept.push_back(std::move(line));
    }
    run.lines.swap(kept);
  }
  const std::vector<std::string>& a = runs[0].lines;
  const std::vector<std::string>& b = runs[1].lines;
  for (std::size_t l = 0; l < a.size() || l < b.size(); ++l) {
    const std::string* x = l < a.size() ? &a[l] : nullptr;
    const std::string* y = l < b.size() ? &b[l] : nullptr;
    if (x && y && *x == *y) continue;
    std::cerr << "trace_check: the two runs differ first at compared line " << l + 1
              << ":\n  first:  " << (x ? *x : "(ended)") << "\n  second: " << (y ? *y : "(ended)") << "\n";
    return 1;
  }
  std::cout << "trace_check: both runs printed the same " << a.size() << " lines\n";
  return 0;
}

int usage() {
  std::cerr << "usage: trace_check --expect FILE [--exit N] -- PROGRAM ARGS...\n"
               "       trace_check --replay [--ignore REGEX]... -- PROGRAM ARGS...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string expectFile;
  bool replayMode = false;
  int exitWanted = 0;
  std::vector<std::regex> ignore;
  std::vector<std::string> program;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      program.assign(argv + i + 1, argv + argc);
      break;
    }
    if (arg == "--expect" && i + 1 < argc) {
      expectFile = argv[++i];
    } else if (arg == "--exit" && i + 1 < argc) {
      exitWanted = std::atoi(argv[++i]);
    } else if (arg == "--replay") {
      replayMode = true;
    } else if (arg == "--ignore" && i + 1 < argc) {
      ignore.emplace_back(argv[++i]);
    } else {
      return usage();
    }
  }
  if (program.empty() || replayMode == !expectFile.empty()) return usage();
  return replayMode ? replay(ignore, program) : check(expectFile, exitWanted, program);
}
