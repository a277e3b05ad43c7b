/*
 * Turns a text script into checked steps and plays them against the headless engine as a player
 * would, with taps, scrolls, typing and waits. The constructor fills a table of commands, each
 * with its usage, its help, a function that runs it and one that checks its arguments. parse()
 * must come first: it splits each line into words, looks up the command and checks it, so a bad
 * script is refused before a frame runs. play() then writes each step to the trace, runs it and
 * stops at the first failure. Both report failure by returning false with the source and line in
 * _error.
 */
#include "Scenario.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "StopRequest.h"
#include "Trace.h"
#include "engine/engine.h"

namespace runner {

namespace {

// The whole word must be a finite number: strtod stops at the first character it cannot use, so
// "12px" leaves `end` on the p and is refused. So are an empty word, "nan" and "1e999", which
// overflows to infinity. `out` is written even on failure.
bool toNumber(const std::string& text, double* out) {
  char* end = nullptr;
  *out = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && !text.empty() && std::isfinite(*out);
}

// Where a comment starts: a # at the start of a word, outside quotes; npos when there is none.
std::size_t commentAt(const std::string& line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '\\') {
        // The character after a backslash is skipped, so \" inside quotes does not end them and a
        // later # still counts as quoted.
        ++i;
      } else if (c == '"') {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
      // In "tap 5 6 # go" the # follows a space and starts a comment; in "tap-node row#2" it
      // follows a letter and stays part of the name.
      return i;
    }
  }
  return std::string::npos;
}

// The node a player taps for a label: the button the label sits on, else the label.
engine::Node* buttonOf(engine::Label* label) {
  // A menu item at any height above the label wins, but the climb ends at the first layer or
  // scene, so a label is never matched to an item outside its own layer.
  for (engine::Node* n = label->getParent(); n; n = n->getParent()) {
    if (dynamic_cast<engine::MenuItem*>(n)) return n;
    if (dynamic_cast<engine::Layer*>(n) || dynamic_cast<engine::Scene*>(n)) break;
  }
  // Without a menu item only the direct parent counts, and only when it is a sprite. A label with
  // no parent falls through to itself, as a dynamic_cast of null gives null.
  engine::Node* parent = label->getParent();
  if (dynamic_cast<engine::Sprite*>(parent)) return parent;
  return label;
}

// "twice" as the last word: the step's tap is repeated within the same frame.
bool twiceAt(const ScenarioStep& s, std::size_t index) {
  return s.args.size() == index + 1 && s.args[index] == "twice";
}

// `words` is the number of required arguments, which is also the index where "twice" may stand.
// With 2, "tap 5 6" and "tap 5 6 twice" pass, while "tap 5 6 7" gives back the usage text.
std::string checkTwice(const ScenarioStep& s, std::size_t words, const std::string& usage) {
  if (s.args.size() == words || twiceAt(s, words)) return "";
  return usage;
}

// Down, a frame, up; the second tap of "twice" follows at once, before the next frame.
void tapAt(const engine::Vec2& point, bool twice) {
  engine::Headless::tap(point);
  if (twice) {
    engine::Headless::touchDown(point);
    engine::Headless::touchUp(point);
  }
}

// On failure `point` keeps its value. The run functions ignore the result because the command's
// check has already read the same words successfully.
bool readPoint(const ScenarioStep& s, engine::Vec2* point) {
  double x = 0, y = 0;
  if (s.args.size() < 2 || !toNumber(s.args[0], &x) || !toNumber(s.args[1], &y)) return false;
  *point = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
  return true;
}

constexpr int kScrollFrames = 10;

// The text a player reads on a button: its first visible label, "" when it shows none.
std::string textOn(engine::Node* node) {
  // A hidden node hides everything below it, so its children are not searched.
  if (!node->isVisible()) return "";
  if (auto* label = dynamic_cast<engine::Label*>(node)) return label->getString();
  for (engine::Node* child : node->getSortedChildren()) {
    const std::string text = textOn(child);
    if (!text.empty()) return text;
  }
  return "";
}

// The picture a node shows: its own, or its first child's that has one.
std::string pictureOf(engine::Node* node) {
  // Unlike textOn(), this takes no account of visibility or drawing order.
  if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
    if (!sprite->getFileName().empty()) return sprite->getFileName();
  }
  for (engine::Node* child : node->getChildren()) {
    const std::string picture = pictureOf(child);
    if (!picture.empty()) return picture;
  }
  return "";
}

// The topmost node under the point (the last drawn) that a player could name: a button, a
// text field, a text or a picture smaller than the screen (the background is nothing to tap).
void topmostAt(engine::Node* node, const engine::Vec2& point, const engine::Size& screen, engine::Node** top) {
  // A node that is hidden or scaled to nothing on either axis shows nothing, and neither do its
  // children, so the whole branch is passed over.
  if (!node->isVisible() || node->getScaleX() == 0.0f || node->getScaleY() == 0.0f) return;
  const bool nameable = dynamic_cast<engine::MenuItem*>(node) || dynamic_cast<engine::TextField*>(node) ||
                        dynamic_cast<engine::Label*>(node) || dynamic_cast<engine::Sprite*>(node);
  if (nameable && node->hitTest(point)) {
    const engine::Rect box = node->getBoundingBox();
    // Only sprites are ruled out by size, and only when they cover both dimensions: on a 960 by
    // 640 screen a 960 by 100 banner still counts.
    const bool wholeScreen = dynamic_cast<engine::Sprite*>(node) && box.size.width >= screen.width &&
                             box.size.height >= screen.height;
    // A later hit replaces an earlier one. Nodes are visited parent first, then children in sorted
    // order, so the last one written is the one drawn on top.
    if (!wholeScreen) *top = node;
  }
  // Children are visited even when the parent was missed, since they may reach outside its box.
  for (engine::Node* child : node->getSortedChildren()) topmostAt(child, point, screen, top);
}

// What a tap at a design point meets, as a player would say it.
std::string whatIsAt(const engine::Vec2& point) {
  engine::Director* d = engine::Director::peekInstance();
  if (!d) return "nothing there";
  const engine::Vec2 origin = d->getVisibleOrigin();
  const engine::Size size = d->getVisibleSize();
  // The left and bottom edges belong to the screen, the right and top edges do not: with origin 0
  // and width 960, x = 959.5 is on it and x = 960 is off.
  if (point.x < origin.x || point.y < origin.y || point.x >= origin.x + size.width ||
      point.y >= origin.y + size.height) {
    return "off the screen, nothing there";
  }
  engine::Scene* scene = d->getRunningScene();
  // During a transition the running scene is the transition itself, so the scene coming in is
  // searched instead.
  if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) scene = transition->getInScene();
  engine::Node* top = nullptr;
  if (scene) topmostAt(scene, point, size, &top);
  // Searched after the scene, so a hit here replaces one found there.
  if (d->getNotificationNode()) topmostAt(d->getNotificationNode(), point, size, &top);
  if (!top) return "nothing there";
  // The climb starts at the hit node, so a label or picture inside a menu item is told as the
  // button that holds it.
  for (engine::Node* n = top; n; n = n->getParent()) {
    if (dynamic_cast<engine::MenuItem*>(n)) {
      const std::string text = textOn(n);
      if (!text.empty()) return "the button " + Trace::quote(text);
      const std::string picture = pictureOf(n);
      return picture.empty() ? std::string("a button") : "the button showing " + picture;
    }
  }
  if (auto* field = dynamic_cast<engine::TextField*>(top)) {
    // An empty field is named by its placeholder, the text it shows in that state.
    return "the text field " + Trace::quote(field->getString().empty() ? field->getPlaceHolder() : field->getString());
  }
  // A picture with a text on it is a button to the player, whichever of the two is on top.
  engine::Node* picture = dynamic_cast<engine::Sprite*>(top) ? top : nullptr;
  if (auto* label = dynamic_cast<engine::Label*>(top)) {
    if (!dynamic_cast<engine::Sprite*>(label->getParent())) return "the text " + Trace::quote(label->getString());
    picture = label->getParent();
  }
  if (!picture) return "nothing there";
  const std::string text = textOn(picture);
  if (!text.empty()) return "the button " + Trace::quote(text);
  const std::string file = pictureOf(picture);
  return file.empty() ? std::string("a picture") : "the picture " + file;
}

}  // namespace

Scenario::Scenario(Trace& trace) : _trace(trace) {
  using engine::Headless;
  addCommand("tap", {"tap X Y [twice]",
                     "a tap at a design point (origin bottom left), told with what it hits; twice: again in the "
                     "same frame",
                     [](const ScenarioStep& s) -> std::string {
                       engine::Vec2 point;
                       readPoint(s, &point);
                       tapAt(point, twiceAt(s, 2));
                       return "";
                     },
                     [](const ScenarioStep& s) -> std::string {
                       engine::Vec2 point;
                       if (!readPoint(s, &point)) return "tap needs X Y";
                       return checkTwice(s, 2, "tap needs X Y [twice]");
                     }});
  // The description is made before the tap, while what it will hit is still on the screen.
  describeWith("tap", [](const ScenarioStep& s) -> std::string {
    engine::Vec2 point;
    readPoint(s, &point);
    return whatIsAt(point);
  });
  addCommand("tap-node", {"tap-node NAME [twice]", "a tap at the centre of the node with that name",
                          [](const ScenarioStep& s) -> std::string {
                            // Looked up when the step runs, not when the script is parsed, because
                            // earlier steps may create the node.
                            engine::Node* node = Headless::findNodeByName(s.args[0]);
                            if (!node) return "no node named " + Trace::quote(s.args[0]);
                            tapAt(Headless::centerOf(node), twiceAt(s, 1));
                            return "";
                          },
                          [](const ScenarioStep& s) -> std::string {
                            if (s.args.empty() || s.args[0].empty()) return "tap-node needs a NAME";
                            return checkTwice(s, 1, "tap-node needs a NAME [twice]");
                          }});
  addCommand("tap-text", {"tap-text \"TEXT\" [twice]", "a tap on the visible label with that text, at its button",
                          [](const ScenarioStep& s) -> std::string {
                            engine::Label* label = Headless::findLabelWithText(s.args[0]);
                            if (!label) return "no visible label reads " + Trace::quote(s.args[0]);
                            tapAt(Headless::centerOf(buttonOf(label)), twiceAt(s, 1));
                            return "";
                          },
                          [](const ScenarioStep& s) -> std::string {
                            if (s.args.empty() || s.args[0].empty()) return "tap-text needs a \"TEXT\"";
                            return checkTwice(s, 1, "tap-text needs a \"TEXT\" [twice]");
                          }});
  addCommand("scroll", {"scroll X Y DY", "a finger pressed at X Y, moved up by DY (down when negative) over 10 frames",
                        [](const ScenarioStep& s) -> std::string {
                          engine::Vec2 point;
                          double dy = 0;
                          readPoint(s, &point);
                          toNumber(s.args[2], &dy);
                          Headless::touchDown(point);
                          for (int i = 1; i <= kScrollFrames; ++i) {
                            Headless::stepFrame();
                            // Each offset is computed from the start, so rounding does not add up:
                            // with DY 50 the moves are 5, 10 and so on to 50. The last one already
                            // stands where the finger is lifted.
                            Headless::touchMove(point + engine::Vec2(0.0f, static_cast<float>(dy * i / kScrollFrames)));
                          }
                          Headless::touchUp(point + engine::Vec2(0.0f, static_cast<float>(dy)));
                          return "";
                        },
                        [](const ScenarioStep& s) -> std::string {
                          engine::Vec2 point;
                          double dy = 0;
                          if (s.args.size() != 3 || !readPoint(s, &point) || !toNumber(s.args[2], &dy)) {
                            return "scroll needs X Y DY";
                          }
                          return "";
                        }});
  addCommand("back",
             {"back", "the Android back key",
              [](const ScenarioStep&) -> std::string {
                Headless::pressBack();
                return "";
              },
              [](const ScenarioStep& s) -> std::string { return s.args.empty() ? "" : "back takes no argument"; }});
  addCommand("wait",
             {"wait SECONDS", "frames of virtual time (0 to 86400 s)",
              [](const ScenarioStep& s) -> std::string {
                double seconds = 0;
                toNumber(s.args[0], &seconds);
                const float dt = Headless::frameInterval();
                // The small addition keeps a quotient such as 2.9999999 from being cut to 2
                // frames.
                long frames = static_cast<long>(seconds / dt + 1e-6);
                for (long i = 0; i < frames && !Headless::hasEnded(); ++i) Headless::stepFrame();
                // What is left after the whole frames is played as one shorter step. With frames
                // of 0.25 s, waiting 0.6 s takes 2 frames and a step of 0.1 s; a rest that is tiny
                // or negative from rounding is dropped.
                double rest = seconds - static_cast<double>(frames) * dt;
                if (rest > 1e-6 && !Headless::hasEnded()) Headless::step(static_cast<float>(rest));
                return "";
              },
              [](const ScenarioStep& s) -> std::string {
                double seconds = 0;
                if (s.args.size() != 1 || !toNumber(s.args[0], &seconds) || !(seconds >= 0 && seconds <= 24 * 3600)) {
                  return "wait needs SECONDS (0 to 86400)";
                }
                return "";
              }});
  addCommand("type",
             {"type \"TEXT\"", "typing into the text field that has the focus (\\n and \\b escapes)",
              [](const ScenarioStep& s) -> std::string {
                // The escapes were already decoded by splitWords(), so the text arrives with real
                // newline and backspace characters.
                if (!Headless::typeText(s.args[0])) return "no text field has the input focus";
                return "";
              },
              [](const ScenarioStep& s) -> std::string { return s.args.size() == 1 ? "" : "type needs a \"TEXT\""; }});
}

// Registering a name again replaces its entry but keeps its place in the help.
void Scenario::addCommand(const std::string& name, const CommandInfo& info) {
  if (!_commands.count(name)) _order.push_back(name);
  _commands[name] = info;
}

std::string Scenario::help() const {
  // A synopsis wider than the column gets a line of its own.
  constexpr std::size_t kColumn = 34;
  std::string out;
  auto row = [&out](const std::string& synopsis, const std::string& help) {
    out += "  " + synopsis;
    // Two spaces go before the synopsis and at least two after it: 30 characters just fit the
    // column of 34, while 31 push the help text to the next line, indented to the same column.
    if (synopsis.size() + 4 > kColumn) {
      out += "\n" + std::string(kColumn, ' ');
    } else {
      out += std::string(kColumn - 2 - synopsis.size(), ' ');
    }
    out += help + "\n";
  };
  for (const std::string& name : _order) row(_commands.at(name).synopsis, _commands.at(name).help);
  row("# comment", "ignored, as are blank lines; a comment may end any line");
  return out;
}

std::string Scenario::where(int line) const { return _source + ":" + std::to_string(line) + ": "; }

// Quotes open a word only at its start, and the closing quote ends it, so "a"b gives two words, a
// and b. On an unclosed quote `words` holds just the words before it.
bool Scenario::splitWords(const std::string& whole, std::vector<std::string>* words, std::string* error) {
  words->clear();
  const std::string line = whole.substr(0, commentAt(whole));
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size()) {
          char e = line[i++];
          word += e == 'n' ? '\n' : e == 'b' ? '\b' : e == 't' ? '\t' : e;
        } else {
          word += c;
        }
      }
      if (!closed) {
        *error = "unclosed quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    // A quoted "" is kept as an empty word, so commands that need a real name or text test for it
    // themselves.
    words->push_back(word);
  }
  return true;
}

// Stops at the first bad line; the steps read before it stay in _steps, so play() belongs only
// after a true result.
bool Scenario::parse(const std::string& text, const std::string& source) {
  _steps.clear();
  _source = source;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number matches what an editor shows.
    ++number;
    std::vector<std::string> words;
    std::string why;
    if (!splitWords(line, &words, &why)) {
      _error = where(number) + why;
      return false;
    }
    if (words.empty()) continue;
    auto command = _commands.find(words[0]);
    if (command == _commands.end()) {
      _error = where(number) + "unknown command " + Trace::quote(words[0]) + " (--help lists them)";
      return false;
    }
    ScenarioStep step;
    step.line = number;
    step.command = words[0];
    step.args.assign(words.begin() + 1, words.end());
    std::size_t first = line.find_first_not_of(" \t\r");
    std::size_t end = commentAt(line);
    // The step's text is the line without its comment and outer blanks: for "  back  # x" the # is
    // at 8, the search backwards from 7 finds the k at 5, and "back" remains. A comment at 0
    // cannot get here, since such a line has no words and end - 1 would wrap around.
    std::size_t last = line.find_last_not_of(" \t\r", end == std::string::npos ? std::string::npos : end - 1);
    step.text = line.substr(first, last - first + 1);
    if (command->second.check) {
      why = command->second.check(step);
      if (!why.empty()) {
        _error = where(number) + why;
        return false;
      }
    }
    _steps.push_back(step);
  }
  return true;
}

bool Scenario::play() {
  for (const ScenarioStep& step : _steps) {
    if (stopRequested()) {
      _error = where(step.line) + stopReason();
      return false;
    }
    // A game that has ended skips the remaining steps and still counts as success.
    if (engine::Headless::hasEnded()) break;
    // A trace that cannot be written shows nothing of the rest: the run ends here.
    if (_trace.failed()) {
      _error = where(step.line) + "the trace could not be written";
      return false;
    }
    const CommandInfo& command = _commands[step.command];
    const auto describer = _describers.find(step.command);
    // Asked before the step runs, as running it may change what is on the screen.
    const std::string target = describer == _describers.end() ? "" : describer->second(step);
    _trace.note("> " + step.text + (target.empty() ? "" : ": " + target));
    // The arguments are checked again right before use, and a step that fails here is not run.
    std::string why = command.check ? command.check(step) : "";
    if (why.empty()) why = command.run(step);
    // The trace looks once more after the step, even a failed one, so changes made since its last
    // frame are reported before the next step or the error.
    if (engine::Director* d = engine::Director::peekInstance()) _trace.onFrame(d->getTotalFrames(), d->getTotalTime());
    // A stop ends the step where it came; the step's own failure would only follow from it.
    if (stopRequested()) why = stopReason();
    if (!why.empty()) {
      _error = where(step.line) + why;
      return false;
    }
  }
  return true;
}

}  // namespace runner
