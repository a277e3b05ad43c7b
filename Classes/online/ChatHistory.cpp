#include "ChatHistory.h"

namespace online {

void ChatHistory::add(const std::string& line) {
  if (!lengths_.empty()) text_ += '\n';
  text_ += line;
  lengths_.push_back(line.size());
  // The oldest lines go, each with the "\n" after it; the erase moves at most kMaxBytes.
  std::size_t drop = 0;
  while (lengths_.size() > 1 && text_.size() - drop > kMaxBytes) {
    drop += lengths_.front() + 1;
    lengths_.pop_front();
  }
  if (drop > 0) text_.erase(0, drop);
}

}  // namespace online
