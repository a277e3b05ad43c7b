#pragma once
// The scenario player: a text file, one step a line, played against the running engine.
//
//   tap X Y            a tap at a design point
//   tap-node NAME      a tap at the centre of the node with that name
//   tap-text "TEXT"    a tap on the label with that text (at its button when it sits on one)
//   back               the Android back key
//   wait SECONDS       frames of virtual time
//   type "TEXT"        typing into the attached text field ("\n" and "\b" escapes allowed)
//   # comment          (and blank lines) ignored
//
// Further commands can be registered (addCommand), so the game's runner can grow.
// Main thread; steps the engine itself.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace runner {

class Trace;

struct ScenarioStep {
  int line = 0;
  std::string text;  // the line as written, trimmed
  std::string command;
  std::vector<std::string> args;  // quoted arguments arrive unquoted and unescaped
};

class Scenario {
 public:
  // A command gets its step and returns "" on success or an error text.
  using Command = std::function<std::string(const ScenarioStep&)>;

  explicit Scenario(Trace& trace);

  // Splits the text into steps; false with error() set on a line that cannot be read.
  bool parse(const std::string& text);
  bool load(const std::string& path);
  // Plays every step; stops at the first failing step or when the application ends. After
  // each step the trace reports what the step changed before the next frame.
  bool play();

  void addCommand(const std::string& name, const Command& command);
  const std::string& error() const { return _error; }
  const std::vector<ScenarioStep>& steps() const { return _steps; }

  // Splits a line into words; "..." is one word (with \n, \b, \" and \\ escapes).
  static bool splitWords(const std::string& line, std::vector<std::string>* words, std::string* error);

 private:
  Trace& _trace;
  std::vector<ScenarioStep> _steps;
  std::map<std::string, Command> _commands;
  std::string _error;
};

}  // namespace runner
