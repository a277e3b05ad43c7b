/*
 * Formats a printf-style line straight to standard output and flushes it, so it shows at once.
 */
#include "multiplayer/internal/Say.h"

#include <cstdarg>
#include <cstdio>

namespace Cloud::detail {

void say(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stdout, format, arguments);
  va_end(arguments);
  std::fflush(stdout);
}

}  // namespace Cloud::detail
