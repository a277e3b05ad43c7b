#include "Output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace runner {

namespace {

// 0 when every byte is written, else the errno of the write that failed.
int writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

// Collects characters until a newline and writes the whole line at once; with no descriptor yet
// (or any more) the lines wait. The first write that fails is kept, and the stream goes bad:
// nothing more is written.
class Output::LineBuffer : public std::streambuf {
 public:
  ~LineBuffer() override { flushPending(); }

  void setDescriptor(int fd) { _fd = fd; }
  bool flushPending() {
    if (_fd < 0) return _error == 0;
    if (!_pending.empty() && _error == 0) _error = writeAll(_fd, _pending.data(), _pending.size());
    _pending.clear();
    return _error == 0;
  }
  int error() const { return _error; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (_error != 0) return traits_type::eof();
    _pending += traits_type::to_char_type(c);
    if (c == '\n' && !flushPending()) return traits_type::eof();
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) {
      if (traits_type::eq_int_type(overflow(traits_type::to_int_type(s[i])), traits_type::eof())) return i;
    }
    return n;
  }
  int sync() override {
    // A line is only ever written whole; a partial one waits for its newline or close().
    return 0;
  }

 private:
  int _fd = -1;
  std::string _pending;
  int _error = 0;
};

Output::Output() : _buffer(std::make_unique<LineBuffer>()), _stream(_buffer.get()) {}

Output::~Output() { close(); }

bool Output::open(const std::string& tracePath, std::string* error) {
  std::fflush(stdout);
  std::cout.flush();
  if (!tracePath.empty()) {
    _traceFd = ::open(tracePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (_traceFd < 0) {
      *error = "cannot write the trace to \"" + tracePath + "\": " + std::strerror(errno);
      return false;
    }
  } else {
    int pipeFds[2];
    _traceFd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    _savedStdout = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (_traceFd < 0 || _savedStdout < 0 || ::pipe2(pipeFds, O_CLOEXEC) != 0) {
      *error = std::string("cannot keep the game's output apart: ") + std::strerror(errno);
      return false;
    }
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::close(pipeFds[1]);
    _gameRead = pipeFds[0];
    _forwarder = std::thread([this] { forward(); });
  }
  _buffer->setDescriptor(_traceFd);
  return true;
}

std::string Output::writeError() const {
  if (_writeError == 0 && _buffer->error() == 0) return "";
  return std::string("cannot write the trace: ") + std::strerror(_writeError != 0 ? _writeError : _buffer->error());
}

// The game's lines to standard error. A program started by the game may keep the pipe open after
// we are done, so the end is told by close(), not by the pipe's end alone.
void Output::forward() {
  std::string pending;
  char chunk[4096];
  for (;;) {
    pollfd p{_gameRead, POLLIN, 0};
    const int ready = ::poll(&p, 1, 50);
    if (ready > 0) {
      const ssize_t n = ::read(_gameRead, chunk, sizeof chunk);
      if (n > 0) {
        pending.append(chunk, static_cast<std::size_t>(n));
        const std::size_t last = pending.rfind('\n');
        if (last != std::string::npos) {
          writeAll(STDERR_FILENO, pending.data(), last + 1);
          pending.erase(0, last + 1);
        }
        continue;
      }
      if (n == 0) break;
      if (errno == EINTR) continue;
      break;
    }
    if (ready < 0 && errno == EINTR) continue;
    if (_stop.load()) break;
  }
  if (!pending.empty()) {
    pending += '\n';
    writeAll(STDERR_FILENO, pending.data(), pending.size());
  }
}

void Output::close() {
  _stream.flush();
  _buffer->flushPending();
  if (_writeError == 0) _writeError = _buffer->error();
  _buffer->setDescriptor(-1);
  if (_forwarder.joinable()) {
    std::fflush(stdout);
    std::cout.flush();
    ::dup2(_savedStdout, STDOUT_FILENO);
    _stop.store(true);
    _forwarder.join();
  }
  for (int* fd : {&_traceFd, &_savedStdout, &_gameRead}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

}  // namespace runner
