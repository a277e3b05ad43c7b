#pragma once
// The engine log. The newest lines are kept (at most kMaxLines of them, and at most kMaxBytes
// in all) so tests can read what was logged, and echoed to standard output when echo is on (off
// by default). A line longer than kMaxLineBytes is cut there, kept and echoed so. Thread-safe.
//
// Text from outside (an answer's data, an id, a key path) goes into a line through printable(),
// so a line shows a bounded, readable prefix of it whatever it holds.

#include <cstddef>
#include <string>
#include <string_view>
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

// At most `limit` bytes of text, with a zero byte shown as \0 and every other control byte as
// \xNN; "..." follows when the text was longer. A cut never splits a UTF-8 character.
std::string printable(std::string_view text, std::size_t limit);

class Log {
 public:
  static constexpr std::size_t kMaxLines = 20000;
  static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;
  static constexpr std::size_t kMaxLineBytes = 16 * 1024;

  static std::vector<std::string> lines();
  // True when some kept line contains the text.
  static bool contains(const std::string& text);
  static void clear();
  static void setEcho(bool echo);
  static bool isEcho();
};

}  // namespace engine
