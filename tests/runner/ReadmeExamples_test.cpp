// Every command the README shows is run, so none can go stale: what CI runs is found in CI's
// script; the rest runs here against this build tree (a test filter must select tests, a label
// must label some, a runner example must play to its end).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef TESSAROO_SOURCE_DIR
#define TESSAROO_SOURCE_DIR ""
#define TESSAROO_BINARY_DIR ""
#define TESSAROO_CTEST ""
#endif

namespace {

const std::string kSource = TESSAROO_SOURCE_DIR;
const std::string kBinary = TESSAROO_BINARY_DIR;

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The commands of the README's sh blocks: comments dropped, "a && b" split, one per entry.
std::vector<std::string> readmeCommands() {
  std::vector<std::string> commands;
  std::istringstream in(readFile(kSource + "/README.md"));
  std::string line;
  bool inBlock = false;
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) == 0) {
      inBlock = !inBlock && line == "```sh";
      continue;
    }
    if (!inBlock) continue;
    const std::size_t comment = line.find("  #");
    if (comment != std::string::npos) line.erase(comment);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    for (std::size_t at; (at = line.find(" && ")) != std::string::npos;) {
      commands.push_back(line.substr(0, at));
      line.erase(0, at + 4);
    }
    if (!line.empty()) commands.push_back(line);
  }
  return commands;
}

std::vector<std::string> words(const std::string& command) {
  std::vector<std::string> out;
  std::istringstream in(command);
  std::string w;
  while (in >> w) {
    if (w == ">" || w == "2>" || w == "|") break;  // the rest is the reader's own redirection
    std::string unquoted;
    for (char c : w) {
      if (c != '\'') unquoted += c;
    }
    out.push_back(unquoted);
  }
  return out;
}

struct Ran {
  int status = -1;
  std::string out;
};

// Runs a command of this test's own making from the source folder, as the README's reader would.
Ran shell(const std::string& command) {
  Ran r;
  FILE* pipe = ::popen(("cd '" + kSource + "' && " + command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
  const int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string quoted(const std::vector<std::string>& w, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < w.size(); ++i) out += " '" + w[i] + "'";
  return out;
}

// "" when the example ran as it should, else why not.
std::string runExample(const std::string& command) {
  const std::vector<std::string> w = words(command);
  if (w.empty()) return "an empty example";
  const std::string& program = w[0];
  if (program == ".ci/install" || program == "scripts/test") {
    return readFile(kSource + "/.ci/run").find(program) != std::string::npos ? "" : "CI does not run it";
  }
  if (program == "scripts/fuzz") {
    return readFile(kSource + "/scripts/test").find("scripts/fuzz") != std::string::npos
               ? ""
               : "scripts/test does not run it";
  }
  if (program == "cmake" && w.size() >= 3 && w[w.size() - 2] == "--preset") {
    return readFile(kSource + "/CMakePresets.json").find("\"name\": \"" + w.back() + "\"") != std::string::npos
               ? ""
               : "no preset " + w.back();
  }
  if (program == "scripts/main") {
    // What scripts/main runs once the Release tree is built: the runner, with the same words.
    const Ran r = shell("'" + kBinary + "/runner/tessaroo-runner'" + quoted(w, 1));
    if (r.status != 0) return "the runner exited with " + std::to_string(r.status);
    return r.out.find("scenario done") != std::string::npos ? "" : "the session did not end";
  }
  if (program == "ctest" && w.size() == 5 && w[1] == "--preset" && (w[3] == "-R" || w[3] == "-L")) {
    const Ran r =
        shell(std::string("'") + TESSAROO_CTEST + "' --test-dir '" + kBinary + "' -N " + w[3] + " '" + w[4] + "'");
    return r.out.find("Total Tests: 0") == std::string::npos && r.out.find("Total Tests: ") != std::string::npos
               ? ""
               : "it selects no test";
  }
  if (program.rfind("build/", 0) == 0) {
    // build/<preset>/<path>: the same path in this build tree.
    const std::size_t slash = program.find('/', 6);
    if (slash == std::string::npos) return "no program";
    const std::string binary = kBinary + program.substr(slash);
    if (w.size() == 2 && w[1].rfind("--gtest_filter=", 0) == 0) {
      const Ran r = shell("'" + binary + "' --gtest_list_tests '" + w[1] + "'");
      return r.status == 0 && r.out.find("\n  ") != std::string::npos ? "" : "the filter selects no test";
    }
    if (w.size() == 2 && w[1].rfind("--benchmark_filter=", 0) == 0) {
      if (readFile(binary).empty()) return "";  // no benchmarks in this tree (the sanitizer builds)
      const Ran r = shell("'" + binary + "' --benchmark_list_tests '" + w[1] + "'");
      return r.status == 0 && !r.out.empty() ? "" : "the filter selects no benchmark";
    }
    const Ran r = shell("'" + binary + "'" + quoted(w, 1));
    return r.status == 0 ? "" : "it exited with " + std::to_string(r.status);
  }
  return "no test runs this example";
}

TEST(ReadmeExamples, EveryExampleRuns) {
  const std::vector<std::string> commands = readmeCommands();
  ASSERT_FALSE(commands.empty()) << "no examples found in the README";
  for (const std::string& command : commands) EXPECT_EQ(runExample(command), "") << command;
}

TEST(ReadmeExamples, TheLabelsInUseAreListed) {
  const std::string readme = readFile(kSource + "/README.md");
  const Ran r = shell(std::string("'") + TESSAROO_CTEST + "' --test-dir '" + kBinary + "' -N --print-labels");
  std::istringstream in(r.out.substr(r.out.find("All Labels:") == std::string::npos ? 0 : r.out.find("All Labels:")));
  std::string line;
  std::getline(in, line);
  int labels = 0;
  while (std::getline(in, line)) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    const std::string label = line.substr(first);
    ++labels;
    EXPECT_NE(readme.find("`" + label + "`"), std::string::npos) << "the README does not list the label " << label;
  }
  EXPECT_GT(labels, 0) << r.out;
}

}  // namespace
