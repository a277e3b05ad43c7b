#include "Trace.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "engine/engine.h"

namespace runner {

namespace {

std::string demangle(const char* name) {
  int status = 0;
  char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string result = (status == 0 && out) ? out : name;
  std::free(out);
  // Namespaces say nothing a player would notice; keep the class's own name.
  std::size_t colons = result.rfind("::");
  if (colons != std::string::npos && result.find('<') == std::string::npos) result = result.substr(colons + 2);
  return result;
}

}  // namespace

std::string Trace::className(const engine::Node* node) {
  if (!node) return "none";
  std::string name = demangle(typeid(*node).name());
  // A plain scene is named after the layer it shows.
  if (name == "Scene" && !node->getChildren().empty()) {
    name += "(" + demangle(typeid(*node->getChildren().front()).name()) + ")";
  }
  return name;
}

std::string Trace::quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '"') {
      out += "\\\"";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

namespace {

std::string formatStamp(double time, unsigned int frame) {
  char stamp[48];
  std::snprintf(stamp, sizeof(stamp), "[%8.3f s #%05u] ", time, frame);
  return stamp;
}

}  // namespace

std::string Trace::stamp() {
  engine::Director* d = engine::Director::peekInstance();
  return d ? formatStamp(d->getTotalTime(), d->getTotalFrames()) : formatStamp(0.0, 0);
}

void Trace::print(const std::string& text) {
  _out << formatStamp(_time, _frame) << text << "\n";
  ++_lines;
}

void Trace::note(const std::string& text) {
  if (engine::Director* d = engine::Director::peekInstance()) {
    _frame = d->getTotalFrames();
    _time = d->getTotalTime();
  }
  print(text);
}

void Trace::addWatch(const std::string& name, const Watch& watch) { _watches.push_back(Watched{name, watch, "", false}); }

void Trace::addEvents(const Events& events) { _events.push_back(events); }

void Trace::scanLabels(engine::Node* root, std::map<const void*, std::string>* into) {
  if (!root || !root->isVisible()) return;
  if (auto* label = dynamic_cast<engine::Label*>(root)) {
    if (label->getDisplayedOpacity() > 0 && !label->getString().empty()) (*into)[label] = label->getString();
  }
  for (engine::Node* child : root->getSortedChildren()) scanLabels(child, into);
}

void Trace::diffLabels(const std::map<const void*, std::string>& now, std::map<const void*, std::string>& before,
                       const std::string& kind) {
  for (const auto& [key, text] : now) {
    auto it = before.find(key);
    if (it == before.end()) {
      print(kind + " " + quote(text) + " appears");
    } else if (it->second != text) {
      print(kind + " " + quote(it->second) + " -> " + quote(text));
    }
  }
  for (const auto& [key, text] : before) {
    if (!now.count(key)) print(kind + " " + quote(text) + " goes away");
  }
  before = now;
}

void Trace::onFrame(unsigned int frame, double time) {
  _frame = frame;
  _time = time;
  engine::Director* director = engine::Director::peekInstance();
  if (!director) return;

  engine::Scene* running = director->getRunningScene();
  auto* transition = dynamic_cast<engine::TransitionScene*>(running);
  engine::Scene* shown = transition ? transition->getInScene() : running;
  std::string sceneName = className(shown);
  std::string transitionName;
  if (transition) {
    char buf[96];
    std::snprintf(buf, sizeof(buf), "%s %.2f s", className(transition).c_str(), transition->getDuration());
    transitionName = buf;
  }
  if (sceneName != _scene || transitionName != _transition) {
    if (!transitionName.empty() && transitionName != _transition) {
      print("scene " + _scene + " -> " + sceneName + " (" + transitionName + ")");
    } else if (transitionName.empty() && !_transition.empty() && sceneName == _scene) {
      print("scene " + sceneName + " running");
    } else {
      print("scene " + sceneName);
    }
    _scene = sceneName;
    _transition = transitionName;
  }

  std::map<const void*, std::string> labels;
  scanLabels(shown, &labels);
  diffLabels(labels, _labels, "label");

  std::map<const void*, std::string> messages;
  scanLabels(director->getNotificationNode(), &messages);
  diffLabels(messages, _messages, "message");

  const auto& effects = engine::AudioEngine::getInstance()->playedEffects();
  if (effects.size() < _sounds) _sounds = 0;
  for (; _sounds < effects.size(); ++_sounds) print("sound " + effects[_sounds].file);

  const auto& boxes = engine::Headless::messageBoxes();
  if (boxes.size() < _boxes) _boxes = 0;
  for (; _boxes < boxes.size(); ++_boxes) print("message box " + quote(boxes[_boxes]));

  for (const Events& events : _events) {
    for (const std::string& line : events()) print(line);
  }
  for (Watched& watched : _watches) {
    const std::string value = watched.read();
    if (watched.seen && value == watched.last) continue;
    watched.seen = true;
    watched.last = value;
    print(watched.name + " " + value);
  }
}

}  // namespace runner
