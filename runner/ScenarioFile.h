#pragma once
// Reading a scenario file before anything starts. A file, a terminal or a pipe (`/dev/stdin`, a
// named pipe) is read to its end, bounded in size; a stop signal ends a read that waits for input.
// What is read must be text: UTF-8 with no zero byte (a byte-order mark at the start is
// skipped), so what does not hold steps is refused with a line that says so instead of a line of
// noise. Main thread.

#include <cstddef>
#include <string>

namespace runner {

// The most a scenario file may hold: far past any written by hand (the shipped ones hold under
// 2 KB), while a device or a stream that never ends is cut short long before memory runs out.
constexpr std::size_t kMaxScenarioBytes = 1024 * 1024;

enum class ScenarioRead { kRead, kRefused, kInterrupted };

// kRead with `text` set; kRefused with `why` set ("\"x\" is a folder, not a scenario file",
// "x:3: the byte \xe9 is not UTF-8 ...", that byte itself in it: printError() shows it escaped);
// kInterrupted when a stop signal came first.
ScenarioRead readScenarioFile(const std::string& path, std::string* text, std::string* why);

}  // namespace runner
