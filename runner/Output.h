#pragma once
// Keeps the trace apart from what the game prints. The trace goes to a file when one is named,
// else to the process's standard output; in that case the game's own standard output (its debug
// prints, the Java side's System.out) is carried to standard error, whole lines at a time, so
// that nothing cuts a trace line on a terminal either and `runner > trace.txt` holds the trace
// alone. The trace's stream exists from the start, and what it is given waits until open(): a
// trace file is opened (and emptied) only once the run is accepted. Opened once in main; closed
// before the process exits.

#include <atomic>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>

namespace runner {

class Output {
 public:
  Output();
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // `tracePath` empty: the trace on standard output. False, with `error` set, when the file
  // cannot be written or the game's output cannot be re-routed.
  bool open(const std::string& tracePath, std::string* error);
  // Where the trace is written, the same stream before and after open(): each line reaches its
  // file in one write.
  std::ostream& trace() { return _stream; }
  // Flushes both, ends the game's last line and gives standard output back.
  void close();
  // "" while every trace line was written, else why one was not ("cannot write the trace: No
  // space left on device"); still told after close().
  std::string writeError() const;

 private:
  class LineBuffer;
  void forward();

  std::unique_ptr<LineBuffer> _buffer;
  std::ostream _stream;
  int _traceFd = -1;
  int _writeError = 0;  // kept from the buffer at close()
  int _savedStdout = -1;
  int _gameRead = -1;
  std::atomic<bool> _stop{false};
  std::thread _forwarder;
};

}  // namespace runner
