/*
 * Keeps the most recent log lines in memory, within limits on line count and total bytes, and can
 * echo them to stdout. log and androidLog format their text and pass it to append, which trims it,
 * cuts it if too long and stores it. The Log functions read or change the same state, with one
 * mutex guarding it. printable stands apart: it escapes control bytes so that text can be shown on
 * one line.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::deque<std::string> lines;
  // Has to change together with lines, because the trimming in append relies on it.
  std::size_t bytes = 0;  // of the kept lines
  bool echo = false;
};

// Created at the first call, so logging works even from static initialisers.
LogState& state() {
  static LogState* s = new LogState;  // never destroyed: threads may log during exit
  return *s;
}

std::string formatV(const char* format, va_list args) {
  if (format == nullptr) return std::string();
  char small[512];
  va_list copy;
  // vsnprintf uses up the list it is given, and args is needed again for the second pass.
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return std::string("(bad log format)");
  // n leaves out the final zero, so 511 bytes still fit the small buffer and 512 do not.
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(&big[0], big.size(), format, args);
  big.resize(static_cast<size_t>(n));
  return big;
}

// How far a cut at `at` must move back so as not to split a UTF-8 character (at most the three
// bytes a character can carry after its first).
size_t continuationBytesBefore(std::string_view text, size_t at) {
  // For the two bytes C3 A9 cut at 1, the byte at the cut is a continuation, so the result is 1
  // and the cut moves to 0. at must be less than the text's size.
  size_t back = 0;
  while (back < 3 && back < at && (static_cast<unsigned char>(text[at - back]) & 0xC0) == 0x80) ++back;
  return back;
}

// A cut line says how long it was.
void cutLong(std::string& line) {
  if (line.size() <= Log::kMaxLineBytes) return;
  const std::string mark = "... (" + std::to_string(line.size()) + " bytes, cut)";
  // Room for the mark is taken off first, so the line with its mark stays within kMaxLineBytes.
  size_t keep = Log::kMaxLineBytes - mark.size();
  keep -= continuationBytesBefore(line, keep);
  line.resize(keep);
  line += mark;
}

void append(std::string line) {
  while (!line.empty() && line.back() == '\n') line.pop_back();
  cutLong(line);
  LogState& s = state();
  // Formatting and cutting are done before the lock. Echoing happens under it, so lines from
  // several threads come out whole and in the order they are stored.
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.echo) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  // Counted before the move, after which line's size can no longer be relied on.
  s.bytes += line.size();
  s.lines.push_back(std::move(line));
  // The oldest lines go first, until both limits hold.
  while (s.lines.size() > Log::kMaxLines || s.bytes > Log::kMaxBytes) {
    s.bytes -= s.lines.front().size();
    s.lines.pop_front();
  }
}

char priorityLetter(int priority) {
  switch (priority) {
    case ANDROID_LOG_VERBOSE: return 'V';
    case ANDROID_LOG_DEBUG: return 'D';
    case ANDROID_LOG_INFO: return 'I';
    case ANDROID_LOG_WARN: return 'W';
    case ANDROID_LOG_ERROR: return 'E';
    case ANDROID_LOG_FATAL: return 'F';
    default: return 'D';
  }
}

}  // namespace

std::string printable(std::string_view text, std::size_t limit) {
  size_t shown = std::min(text.size(), limit);
  // Needed just for a real cut; at the full size there is no byte at the cut to look at.
  if (shown < text.size()) shown -= continuationBytesBefore(text, shown);
  std::string out;
  out.reserve(shown + 3);
  for (size_t i = 0; i < shown; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0) {
      out += "\\0";
    } else if (c < 0x20 || c == 0x7F) {
      const char hex[] = "0123456789abcdef";
      out += "\\x";
      // Byte 0x1B becomes \x1b. Bytes from 0x80 up are copied unchanged, so UTF-8 text stays
      // readable.
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  // limit counts input bytes; escapes and these dots can make the result longer.
  if (shown < text.size()) out += "...";
  return out;
}

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatV(format, args);
  va_end(args);
  append(std::move(text));
}

// Builds lines such as "W/Tag: text"; a null tag gives "W/: text".
void androidLog(int priority, const char* tag, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatV(format, args);
  va_end(args);
  std::string line;
  line += priorityLetter(priority);
  line += '/';
  line += tag != nullptr ? tag : "";
  line += ": ";
  line += text;
  append(std::move(line));
}

// Returns a copy, so the caller can walk through it without holding the lock.
std::vector<std::string> Log::lines() {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return std::vector<std::string>(s.lines.begin(), s.lines.end());
}

// Looks within single stored lines, so text that was cut off or already dropped is not found.
bool Log::contains(const std::string& text) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (const std::string& line : s.lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

void Log::clear() {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.lines.clear();
  s.bytes = 0;
}

void Log::setEcho(bool echo) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.echo = echo;
}

bool Log::isEcho() {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.echo;
}

}  // namespace engine
