#pragma once
// The scenario player: a text file, one step a line, played against the running engine.
// The runner's own commands are below; each module linked into the runner registers its
// own (addCommand) with a synopsis and one line of help, and `tessaroo-runner --help` lists
// them all:
//
//   tap X Y [twice]           a tap at a design point ("twice": a second tap in the same frame); its
//                             line says what it meets ("> tap 693 200: the button \"Play\"")
//   tap-node NAME [twice]     a tap at the centre of the node with that name
//   tap-text "TEXT" [twice]   a tap on the label with that text (at its button when it sits on one)
//   scroll X Y DY             a finger pressed at X Y moved by DY design points over 10 frames
//   back                      the Android back key
//   wait SECONDS              frames of virtual time
//   type "TEXT"               typing into the attached text field ("\n" and "\b" escapes allowed)
//   # comment                 ignored, as are blank lines; a comment may end any line
//
// Errors name the scenario and the line ("online.txt:12: tap needs X Y"). Main thread; steps
// the engine itself.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace runner {

class Trace;

struct ScenarioStep {
  int line = 0;
  std::string text;  // the line as written, trimmed, without a trailing comment
  std::string command;
  std::vector<std::string> args;  // quoted arguments arrive unquoted and unescaped
};

class Scenario {
 public:
  // A command gets its step and returns "" on success or an error text. The check, when given,
  // runs as the scenario is read, so a step that can never work stops the run before it starts.
  using Command = std::function<std::string(const ScenarioStep&)>;
  struct CommandInfo {
    std::string synopsis;  // "tap X Y [twice]"
    std::string help;      // one line
    Command run;
    Command check;
  };

  explicit Scenario(Trace& trace);

  // Splits the text into steps; false with error() set on a line that cannot be read. `source`
  // names the text in errors (a scenario file's path; ScenarioFile.h reads the file).
  bool parse(const std::string& text, const std::string& source = "the default session");
  // Plays every step; stops at the first failing step, when the application ends or when the run
  // is asked to stop (StopRequest.h: false, with the reason as the error). After
  // each step the trace reports what the step changed before the next frame.
  bool play();

  void addCommand(const std::string& name, const CommandInfo& info);
  // What a step of that command meets, told on its line before it runs ("> tap 693 200: the
  // button \"Play\""); "" adds nothing.
  void describeWith(const std::string& name, const Command& describe) { _describers[name] = describe; }
  // Every command with its synopsis and help, one line each, in the order they were added.
  std::string help() const;
  const std::string& error() const { return _error; }
  const std::vector<ScenarioStep>& steps() const { return _steps; }

  // Splits a line into words; "..." is one word (with \n, \b, \t, \" and \\ escapes); a word
  // starting with # outside quotes starts a comment that runs to the end of the line.
  static bool splitWords(const std::string& line, std::vector<std::string>* words, std::string* error);

 private:
  std::string where(int line) const;

  Trace& _trace;
  std::string _source;
  std::vector<ScenarioStep> _steps;
  std::map<std::string, CommandInfo> _commands;
  std::map<std::string, Command> _describers;
  std::vector<std::string> _order;
  std::string _error;
};

}  // namespace runner
