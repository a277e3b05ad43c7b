#pragma once
// The engine log. Every line is kept (the newest kMaxLines) so tests can read what was
// logged, and echoed to standard output when echo is on (off by default). Thread-safe.

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Android log priorities, with Android's numbers.
enum AndroidLogPriority {
  ANDROID_LOG_UNKNOWN = 0,
  ANDROID_LOG_DEFAULT,
  ANDROID_LOG_VERBOSE,
  ANDROID_LOG_DEBUG,
  ANDROID_LOG_INFO,
  ANDROID_LOG_WARN,
  ANDROID_LOG_ERROR,
  ANDROID_LOG_FATAL,
  ANDROID_LOG_SILENT,
};

// printf-style; one call is one line (a trailing newline is dropped).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// An Android log line, kept as "<P>/<tag>: <text>" with P one of V D I W E F.
void androidLog(int priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

class Log {
 public:
  static constexpr std::size_t kMaxLines = 20000;

  static std::vector<std::string> lines();
  // True when some kept line contains the text.
  static bool contains(const std::string& text);
  static void clear();
  static void setEcho(bool echo);
  static bool isEcho();
};

}  // namespace engine
