#include "Scenario.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Trace.h"
#include "engine/engine.h"

namespace runner {

namespace {

bool toNumber(const std::string& text, double* out) {
  char* end = nullptr;
  *out = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && !text.empty();
}

// The node a player taps for a label: the button the label sits on, else the label.
engine::Node* buttonOf(engine::Label* label) {
  for (engine::Node* n = label->getParent(); n; n = n->getParent()) {
    if (dynamic_cast<engine::MenuItem*>(n)) return n;
    if (dynamic_cast<engine::Layer*>(n) || dynamic_cast<engine::Scene*>(n)) break;
  }
  engine::Node* parent = label->getParent();
  if (dynamic_cast<engine::Sprite*>(parent)) return parent;
  return label;
}

}  // namespace

Scenario::Scenario(Trace& trace) : _trace(trace) {
  using engine::Headless;
  addCommand("tap", [](const ScenarioStep& s) -> std::string {
    double x = 0, y = 0;
    if (s.args.size() != 2 || !toNumber(s.args[0], &x) || !toNumber(s.args[1], &y)) return "tap needs X Y";
    Headless::tap(engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
    return "";
  });
  addCommand("tap-node", [](const ScenarioStep& s) -> std::string {
    if (s.args.size() != 1) return "tap-node needs a NAME";
    engine::Node* node = Headless::findNodeByName(s.args[0]);
    if (!node) return "no node named " + Trace::quote(s.args[0]);
    Headless::tap(Headless::centerOf(node));
    return "";
  });
  addCommand("tap-text", [](const ScenarioStep& s) -> std::string {
    if (s.args.size() != 1) return "tap-text needs a \"TEXT\"";
    engine::Label* label = Headless::findLabelWithText(s.args[0]);
    if (!label) return "no visible label reads " + Trace::quote(s.args[0]);
    Headless::tap(Headless::centerOf(buttonOf(label)));
    return "";
  });
  addCommand("back", [](const ScenarioStep& s) -> std::string {
    if (!s.args.empty()) return "back takes no argument";
    Headless::pressBack();
    return "";
  });
  addCommand("wait", [](const ScenarioStep& s) -> std::string {
    double seconds = 0;
    if (s.args.size() != 1 || !toNumber(s.args[0], &seconds) || seconds < 0 || seconds > 24 * 3600) {
      return "wait needs SECONDS (0 to 86400)";
    }
    const float dt = Headless::frameInterval();
    long frames = static_cast<long>(seconds / dt + 1e-6);
    for (long i = 0; i < frames && !Headless::hasEnded(); ++i) Headless::stepFrame();
    double rest = seconds - static_cast<double>(frames) * dt;
    if (rest > 1e-6 && !Headless::hasEnded()) Headless::step(static_cast<float>(rest));
    return "";
  });
  addCommand("type", [](const ScenarioStep& s) -> std::string {
    if (s.args.size() != 1) return "type needs a \"TEXT\"";
    if (!Headless::typeText(s.args[0])) return "no text field has the input focus";
    return "";
  });
}

void Scenario::addCommand(const std::string& name, const Command& command) { _commands[name] = command; }

bool Scenario::splitWords(const std::string& line, std::vector<std::string>* words, std::string* error) {
  words->clear();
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
    words->push_back(word);
  }
  return true;
}

bool Scenario::parse(const std::string& text) {
  _steps.clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<std::string> words;
    std::string why;
    if (!splitWords(line, &words, &why)) {
      _error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    if (!_commands.count(words[0])) {
      _error = "line " + std::to_string(number) + ": unknown command " + Trace::quote(words[0]);
      return false;
    }
    ScenarioStep step;
    step.line = number;
    std::size_t last = line.find_last_not_of(" \t\r");
    step.text = line.substr(first, last - first + 1);
    step.command = words[0];
    step.args.assign(words.begin() + 1, words.end());
    _steps.push_back(step);
  }
  return true;
}

bool Scenario::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    _error = "cannot read the scenario " + Trace::quote(path);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str());
}

bool Scenario::play() {
  for (const ScenarioStep& step : _steps) {
    if (engine::Headless::hasEnded()) break;
    _trace.note("> " + step.text);
    std::string why = _commands[step.command](step);
    if (engine::Director* d = engine::Director::peekInstance()) _trace.onFrame(d->getTotalFrames(), d->getTotalTime());
    if (!why.empty()) {
      _error = "line " + std::to_string(step.line) + ": " + why;
      return false;
    }
  }
  return true;
}

}  // namespace runner
