#pragma once
// The runner's trace: after every frame it compares what a player would notice with the
// previous frame and prints the differences, stamped with the virtual time and frame:
// scene changes and transitions, labels appearing, changing or going away, messages in
// the notification node, sounds played and message boxes, and whatever the application
// linked into the runner adds (watched values, events). Main thread.

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace runner {

class Trace {
 public:
  explicit Trace(std::ostream& out) : _out(out) {}

  // Compares with the previous frame and prints what changed.
  void onFrame(unsigned int frame, double time);
  // A value to watch, read after every frame: printed as "<name> <value>" when it is first
  // read and whenever it changes.
  using Watch = std::function<std::string()>;
  void addWatch(const std::string& name, const Watch& watch);
  // A source of events, asked after every frame for the lines that happened since.
  using Events = std::function<std::vector<std::string>()>;
  void addEvents(const Events& events);

  // A line of the scenario (or the runner itself), stamped with the current time.
  void note(const std::string& text);
  // Lines printed so far.
  unsigned long linesPrinted() const { return _lines; }

  // A short, stable name for a node's class ("MainScreen", "Scene(MainScreen)").
  // "[    1.500 s #00090] ": the virtual time and frame now, as every trace line starts.
  static std::string stamp();
  static std::string className(const engine::Node* node);
  static std::string quote(const std::string& text);

 private:
  struct LabelState {
    std::string text;
    bool seen = false;
  };

  void print(const std::string& text);
  void scanLabels(engine::Node* root, std::map<const void*, std::string>* into);
  void diffLabels(const std::map<const void*, std::string>& now, std::map<const void*, std::string>& before,
                  const std::string& kind);

  std::ostream& _out;
  unsigned int _frame = 0;
  double _time = 0.0;
  unsigned long _lines = 0;
  std::string _scene;
  std::string _transition;
  std::map<const void*, std::string> _labels;
  std::map<const void*, std::string> _messages;
  std::size_t _sounds = 0;
  std::size_t _boxes = 0;
  struct Watched {
    std::string name;
    Watch read;
    std::string last;
    bool seen = false;
  };
  std::vector<Watched> _watches;
  std::vector<Events> _events;
};

}  // namespace runner
