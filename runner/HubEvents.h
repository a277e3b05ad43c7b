#pragma once
// The social network's side of things in the trace: after every frame the dialogs shown, the
// requests each account holds and the pictures saved (in a fixed order, whatever order the
// downloads end in), and the watched session state and lives claimed today. Made once before the
// engine starts and kept for the run; main thread.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace runner {
class Trace;
}

namespace runner::detail {

class SocialEvents {
 public:
  // The lines since the last frame.
  std::vector<std::string> operator()();
  // Each row asks for its sender's picture again; the first one saved per user is enough.
  void pictureSaved(const std::string& uid);

 private:
  int _dialogs = 0;
  std::map<std::string, int> _held;
  std::vector<std::string> _pictures;
  std::set<std::string> _saved;
};

// The events and watches added to the trace; the events are kept for pictureSaved.
void addSocialTrace(Trace& trace);
// Once the engine has started: the pictures saved reach the trace.
void watchSavedPictures();

}  // namespace runner::detail
