#pragma once
// The table of calls waiting for their answer, shared by the numbering classes of the bridge.
// Not for other folders.

#include <cinttypes>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

#include "engine/Log.h"

namespace social {
namespace jni {
namespace detail {

// The next request code of a class: one more than the last (the first is 1).
inline int32_t nextCode(int32_t& counter) {
  // Wrap instead of overflowing; 2^31 calls never come in practice.
  counter = counter == std::numeric_limits<int32_t>::max() ? 1 : counter + 1;
  return counter;
}

// Takes the waiting callback for a code out of the table, so that a second completion for the
// same code finds nothing. The code comes from outside: it is only ever looked up, and a code
// that was never handed out, has completed already or does not fit a request code is refused.
template <typename Callback>
bool takeCallback(std::map<int32_t, Callback>& table, int64_t code, const char* who, Callback& out) {
  if (code < std::numeric_limits<int32_t>::min() || code > std::numeric_limits<int32_t>::max()) {
    engine::log("%s - refused a completion for request code %" PRId64 ": never handed out", who, code);
    return false;
  }
  auto it = table.find(static_cast<int32_t>(code));
  if (it == table.end()) {
    engine::log("%s - refused a completion for request code %" PRId64 ": not waiting (unknown or completed)", who,
                code);
    return false;
  }
  out = std::move(it->second);
  table.erase(it);
  return true;
}

}  // namespace detail
}  // namespace jni
}  // namespace social
