#include "ScenarioFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "PrintableText.h"
#include "StopRequest.h"
#include "Trace.h"

namespace runner {

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string lineOf(const std::string& path, const std::string& text, std::size_t at) {
  const auto newlines = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
  return path + ":" + std::to_string(newlines + 1) + ": ";
}

// UTF-8, or why it is not (the byte as it is: an error is shown escaped where it is printed).
std::string checkUtf8(const std::string& path, const std::string& text) {
  const std::size_t wrong = firstNonUtf8(text);
  if (wrong == std::string::npos) return "";
  return lineOf(path, text, wrong) + "the byte " + text.substr(wrong, 1) +
         " is not UTF-8: the scenario must be UTF-8 text";
}

}  // namespace

ScenarioRead readScenarioFile(const std::string& path, std::string* text, std::string* why) {
  const std::string shown = Trace::quote(path);
  // Not blocking on open: a named pipe with no writer yet is waited for in poll(), where a signal
  // is seen.
  Descriptor in{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (in.fd < 0) {
    const int error = errno;
    *why = "cannot read the scenario " + shown + ": " + (error == ENOENT ? "no such file" : std::strerror(error));
    return ScenarioRead::kRefused;
  }
  struct stat st {};
  if (::fstat(in.fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    *why = shown + " is a folder, not a scenario file";
    return ScenarioRead::kRefused;
  }
  text->clear();
  char chunk[64 * 1024];
  for (;;) {
    pollfd waits[2] = {{in.fd, POLLIN, 0}, {stopSignalDescriptor(), POLLIN, 0}};
    const int ready = ::poll(waits, waits[1].fd >= 0 ? 2 : 1, -1);
    if (stopSignal() != 0) return ScenarioRead::kInterrupted;
    if (ready < 0 && errno != EINTR) {
      *why = "cannot read the scenario " + shown + ": " + std::strerror(errno);
      return ScenarioRead::kRefused;
    }
    if (ready <= 0) continue;
    const ssize_t n = ::read(in.fd, chunk, sizeof chunk);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n < 0) {
      *why = "cannot read the scenario " + shown + ": " + std::strerror(errno);
      return ScenarioRead::kRefused;
    }
    if (n == 0) break;
    // A zero byte is seen as it comes: /dev/zero or a binary stream is refused at its first chunk.
    if (const void* zero = std::memchr(chunk, 0, static_cast<std::size_t>(n))) {
      const auto offset = static_cast<std::size_t>(static_cast<const char*>(zero) - chunk);
      text->append(chunk, offset);
      *why = lineOf(path, *text, text->size()) + "a zero byte: the scenario is not a text file";
      return ScenarioRead::kRefused;
    }
    text->append(chunk, static_cast<std::size_t>(n));
    if (text->size() > kMaxScenarioBytes) {
      *why = "the scenario " + shown + " holds more than " + std::to_string(kMaxScenarioBytes >> 20) +
             " MiB, the most a scenario may hold";
      return ScenarioRead::kRefused;
    }
  }
  // A byte-order mark, as some editors write at the start of a UTF-8 file, is not part of a step.
  if (text->compare(0, 3, "\xef\xbb\xbf") == 0) text->erase(0, 3);
  *why = checkUtf8(path, *text);
  return why->empty() ? ScenarioRead::kRead : ScenarioRead::kRefused;
}

}  // namespace runner
