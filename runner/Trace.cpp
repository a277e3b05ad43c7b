/*
 * Keeps the last reported state in members and prints what differs from it. onFrame() drives this:
 * it sets _frame and _time, finds the scene on show, then compares scene, labels, messages and
 * watched values with the remembered ones. Lines go out through print(), which stamps them from
 * _frame and _time, so both must be current first; note() and finish() see to that with catchUp().
 * finish() belongs last, as it sums up the sounds counted by reportSounds().
 */
#include "Trace.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>
#include <unordered_map>

#include "PrintableText.h"
#include "engine/engine.h"

namespace runner {

namespace {

std::string demangle(const char* name) {
  int status = 0;
  // The buffer comes from malloc, hence the free() below; on failure the raw name is used.
  char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string result = (status == 0 && out) ? out : name;
  std::free(out);
  // Namespaces say nothing a player would notice; keep the class's own name.
  std::size_t colons = result.rfind("::");
  // A name with template arguments stays whole: the last "::" may lie inside the brackets, and
  // "a::Box<b::Item>" would become "Item>".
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

// A plain Scene is looked up by the class of its first child, so a name given for "DemoMenu" fits
// a Scene holding a DemoMenu. Without a given name the result is "Scene(DemoMenu)".
std::string Trace::sceneName(const engine::Node* scene) const {
  if (!scene) return "none";
  std::string name = demangle(typeid(*scene).name());
  if (name == "Scene" && !scene->getChildren().empty()) name = demangle(typeid(*scene->getChildren().front()).name());
  const auto given = _sceneNames.find(name);
  return given == _sceneNames.end() ? className(scene) : given->second;
}

namespace {

// How the next scene comes in, as a player sees it: "slides in from the bottom, 0.50 s".
std::string transitionText(const engine::TransitionScene* t) {
  const char* how = nullptr;
  if (dynamic_cast<const engine::TransitionSlideInB*>(t)) how = "slides in from the bottom";
  else if (dynamic_cast<const engine::TransitionSlideInT*>(t)) how = "slides in from the top";
  else if (dynamic_cast<const engine::TransitionSlideInL*>(t)) how = "slides in from the left";
  else if (dynamic_cast<const engine::TransitionSlideInR*>(t)) how = "slides in from the right";
  else if (dynamic_cast<const engine::TransitionFade*>(t)) how = "fades in";
  char text[96];
  // The temporary string from className() lives until the call ends, so its c_str() is valid here.
  // Text beyond 95 characters is cut.
  std::snprintf(text, sizeof text, "%s, %.2f s", how ? how : Trace::className(t).c_str(), t->getDuration());
  return text;
}

}  // namespace

// Keeps a label with line breaks on one trace line: each break is written as a backslash and an n.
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
  // The widths are minimums: columns line up to 9999.999 s and frame 99999, and larger values
  // widen the stamp.
  std::snprintf(stamp, sizeof(stamp), "[%8.3f s #%05u] ", time, frame);
  return stamp;
}

}  // namespace

std::string Trace::stamp() {
  engine::Director* d = engine::Director::peekInstance();
  return d ? formatStamp(d->getTotalTime(), d->getTotalFrames()) : formatStamp(0.0, 0);
}

void Trace::print(const std::string& text) {
  // After a failed write nothing more is written or counted; the line that met the failure still
  // counts, as the check precedes the write.
  if (failed()) return;
  // A path, a label or a peer's text may hold bytes that are not UTF-8: they are shown escaped.
  _out << formatStamp(_time, _frame) << printable(text) << "\n";
  ++_lines;
}

// Gives lines noted between frames the director's present time. Without a director the last values
// stay.
void Trace::catchUp() {
  if (engine::Director* d = engine::Director::peekInstance()) {
    _frame = d->getTotalFrames();
    _time = d->getTotalTime();
  }
}

void Trace::note(const std::string& text) {
  catchUp();
  print(text);
}

// One catchUp() serves the whole batch, so its lines share a stamp.
void Trace::note(const std::vector<std::string>& lines) {
  catchUp();
  for (const std::string& line : lines) print(line);
}

void Trace::finish(const std::string& text) {
  catchUp();
  if (!_showSounds && !_soundCounts.empty()) {
    std::string line = "sounds played:";
    for (const auto& [file, count] : _soundCounts) line += " " + file + " x" + std::to_string(count) + ",";
    // Turns the last comma into the space before the bracket: "sounds played: a.mp3 x2, b.mp3 x1
    // (--sounds ...".
    line.back() = ' ';
    print(line + "(--sounds shows each as it plays)");
  }
  print(text);
  // Pushes buffered text out, so a write error can show in failed() once this returns.
  _out.flush();
}

void Trace::addWatch(const std::string& name, const Watch& watch) {
  _watches.push_back(Watched{name, watch, "", false});
}

void Trace::addEvents(const Events& events) { _events.push_back(events); }

std::size_t Trace::addMoves(const Events& moves) {
  _moves.push_back(moves);
  return _moves.size() - 1;
}

// Empties the slot instead of erasing it, so the numbers of later sources stay valid. Of sources
// 0, 1 and 2, removing 1 leaves a gap; removing 2 then drops both. A dropped number is handed out
// again by addMoves(), so a caller must not use its number after removal.
void Trace::removeMoves(std::size_t which) {
  if (which < _moves.size()) _moves[which] = nullptr;
  while (!_moves.empty() && !_moves.back()) _moves.pop_back();
}

void Trace::setMessageSource(const Events& messages) { _messageSource = messages; }

void Trace::scanLabels(engine::Node* root, Labels* into) {
  // Hidden, or shrunk to nothing (a popup waiting at scale 0): a player sees none of it.
  if (!root || !root->isVisible() || root->getScaleX() == 0.0f || root->getScaleY() == 0.0f) return;
  if (auto* label = dynamic_cast<engine::Label*>(root)) {
    // A label at displayed opacity 0 counts as absent, so one fading in is told on the first frame
    // above 0.
    if (label->getDisplayedOpacity() > 0 && !label->getString().empty()) {
      into->emplace_back(label->getOrderOfArrival(), label->getString());
    }
  }
  for (engine::Node* child : root->getSortedChildren()) scanLabels(child, into);
}

// Matches labels by key, not text: key 5 going from "Ticks: 1" to "Ticks: 2" prints one change,
// while the same text under a new key prints as appearing and, for labels, going away. The loops
// run over the vectors because the order of an unordered_map is not fixed.
void Trace::diffLabels(const Labels& now, Labels& before, const std::string& kind) {
  std::unordered_map<unsigned long, const std::string*> was, is;
  for (const auto& [key, text] : before) was[key] = &text;
  for (const auto& [key, text] : now) is[key] = &text;
  for (const auto& [key, text] : now) {
    auto it = was.find(key);
    if (it == was.end()) {
      print(kind + " " + quote(text) + " appears");
    } else if (*it->second != text) {
      print(kind + " " + quote(*it->second) + " -> " + quote(text));
    }
  }
  // A message is told once, when it shows; its fading out is no news.
  for (const auto& [key, text] : before) {
    if (!is.count(key) && kind != "message") print(kind + " " + quote(text) + " goes away");
  }
  // Must stay last: `was` points at the strings inside `before`.
  before = now;
}

// The engine's record is emptied once read: in a session of hours it would grow with every sound.
void Trace::reportSounds() {
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  for (const engine::PlayedEffect& effect : audio->playedEffects()) {
    const std::string& file = effect.file;
    if (_showSounds) print("sound " + file);
    auto it = _soundCounts.begin();
    while (it != _soundCounts.end() && it->first != file) ++it;
    if (it == _soundCounts.end()) {
      _soundCounts.emplace_back(file, 1);
    } else {
      ++it->second;
    }
  }
  audio->clearRecord();
}

void Trace::onFrame(unsigned int frame, double time) {
  _frame = frame;
  _time = time;
  engine::Director* director = engine::Director::peekInstance();
  if (!director) return;

  engine::Scene* running = director->getRunningScene();
  auto* transition = dynamic_cast<engine::TransitionScene*>(running);
  // During a transition the incoming scene already counts as the one shown, so its labels are told
  // from the transition's first frame.
  engine::Scene* shown = transition ? transition->getInScene() : running;
  // What the game did in the frame comes first; what the screen shows of it follows.
  for (const Events& moves : _moves) {
    // A slot emptied by removeMoves(); calling an empty std::function throws.
    if (!moves) continue;
    for (const std::string& line : moves()) print(line);
  }
  std::string sceneName = this->sceneName(shown);
  std::string transitionName = transition ? transitionText(transition) : std::string();
  // A slide from the demo menu prints "scene demo menu -> second demo scene (slides in from the
  // bottom, 0.50 s)" when it starts. When it ends the scene name is unchanged and the transition
  // empty, which prints "scene second demo scene running". A change without a transition prints
  // just the new name.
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

  Labels labels;
  scanLabels(shown, &labels);
  diffLabels(labels, _labels, "label");

  if (_messageSource) {
    for (const std::string& line : _messageSource()) print(line);
  } else {
    Labels messages;
    // A null notification node gives an empty list, as scanLabels() returns at once.
    scanLabels(director->getNotificationNode(), &messages);
    diffLabels(messages, _messages, "message");
  }

  reportSounds();

  for (const std::string& box : engine::Headless::messageBoxes()) print("message box " + quote(box));
  engine::Headless::clearMessageBoxes();

  for (const Events& events : _events) {
    for (const std::string& line : events()) print(line);
  }
  for (Watched& watched : _watches) {
    const std::string value = watched.read();
    // `seen` lets the first read print even an empty value, which would equal the initial `last`.
    if (watched.seen && value == watched.last) continue;
    watched.seen = true;
    watched.last = value;
    print(watched.name + " " + value);
  }
}

}  // namespace runner
