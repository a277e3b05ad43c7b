#pragma once
// The latest part of the online game's chat log, as the chat panel shows it: whole lines joined by
// "\n", at most kMaxBytes of them (the newest line is kept whatever its length). Adding a line
// costs the same however many lines came before, so a peer that floods the table slows no frame
// more and more. A plain value, no engine.

#include <cstddef>
#include <deque>
#include <string>

namespace online {

class ChatHistory {
 public:
  // About 500 lines of a usual length, or 30 lines of the longest a peer can send.
  static constexpr std::size_t kMaxBytes = 16 * 1024;

  void add(const std::string& line);
  const std::string& text() const { return text_; }
  std::size_t lines() const { return lengths_.size(); }

 private:
  std::string text_;
  std::deque<std::size_t> lengths_;  // of each kept line, oldest first
};

}  // namespace online
