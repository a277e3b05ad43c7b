#pragma once
// The runner's trace: after every frame it compares what a player would notice with the
// previous frame and prints the differences, each line stamped with the virtual time and frame:
// scene changes and transitions, labels appearing, changing or going away, messages, message
// boxes, and whatever the application linked into the runner adds (watched values, events,
// notes such as the board after a move). Sounds are counted and summarised at the end, or
// printed as they play when asked.
//
// Everything a frame prints comes in a fixed order (what a player did or the game played in the
// frame, then what followed on the screen: scene, labels in scene-graph order, messages, sounds,
// message boxes, events and watches in the order they were added), so the same seed and
// scenario give the same bytes. Scenes and transitions are told by the names the application
// gives them (the class name where it gives none). A trace that cannot be written is told by
// failed(), and the run stops at its next step. Main thread.

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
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
  // The moves of a game, asked first after every frame: a move is told before the turn label
  // or the sound that follows from it. The number returned takes the source out again.
  std::size_t addMoves(const Events& moves);
  void removeMoves(std::size_t which);
  // The application tells its messages itself (each once); the notification node is not read.
  void setMessageSource(const Events& messages);
  // Every sound as it plays, instead of the summary at the end.
  void setShowSounds(bool show) { _showSounds = show; }

  // Lines of the scenario, the runner or the application, stamped with the current time.
  void note(const std::string& text);
  void note(const std::vector<std::string>& lines);
  // The end of the run: the summary of the sounds played, then `text`.
  void finish(const std::string& text);
  // Lines printed so far.
  unsigned long linesPrinted() const { return _lines; }
  // A player-facing name for the scenes whose layer (or own class) is `className`.
  void nameScene(const std::string& className, const std::string& name) { _sceneNames[className] = name; }
  // The scene as the trace tells it: its given name, else its class name.
  std::string sceneName(const engine::Node* scene) const;
  // True once a line could not be written (a full disk, a closed pipe).
  bool failed() const { return !_out.good(); }

  // "[    1.500 s #00090] ": the virtual time and frame now, as every trace line starts.
  static std::string stamp();
  // A short, stable name for a node's class ("MainScreen", "Scene(MainScreen)").
  static std::string className(const engine::Node* node);
  static std::string quote(const std::string& text);

 private:
  // The labels a player can read, in scene-graph order, keyed by the node's order of arrival
  // (unique among live nodes, and the same from run to run, unlike an address).
  using Labels = std::vector<std::pair<unsigned long, std::string>>;

  void print(const std::string& text);
  void catchUp();
  void scanLabels(engine::Node* root, Labels* into);
  void diffLabels(const Labels& now, Labels& before, const std::string& kind);
  void reportSounds();

  std::ostream& _out;
  unsigned int _frame = 0;
  double _time = 0.0;
  unsigned long _lines = 0;
  std::string _scene;
  std::string _transition;
  std::map<std::string, std::string> _sceneNames;
  std::vector<Events> _moves;  // an empty one taken out
  Labels _labels;
  Labels _messages;
  Events _messageSource;
  bool _showSounds = false;
  std::vector<std::pair<std::string, int>> _soundCounts;  // in the order first played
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
