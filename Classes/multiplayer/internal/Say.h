// The client's debugging lines, written to standard output (thread-safe: the connect thread
// writes some). No line ever carries the API key or the secret key.
#pragma once

namespace Cloud::detail {

void say(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace Cloud::detail
