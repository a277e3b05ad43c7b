#pragma once
// A seeded simulation of one online table: two to four TableRules models (the devices) and a
// small model of the service's delivery between them. Each connection keeps one order both ways;
// a paused session's notifications are dropped; a session ends after its allowance, by a sign-in
// elsewhere or by the back key, and the others are told "user left room"; a live-room answer lists
// the users whose sessions are alive or paused. A schedule (tables joined one by one or together,
// moves, drops, recoveries, pauses, leaves, delays that let moves overtake, re-sends, and hostile
// texts from one seat) is drawn from the seed, and the invariants are checked after every step:
// - every two devices agree on every move number both have applied;
// - a hostile seat's texts never change a board (it sends only texts that must be refused);
// - once nothing is in flight and nobody is away, every remaining device holds the same table;
// - the schedule ends within a bound of steps, every remaining device with a result, all alike.
// A failure is a text naming the seed and the step; the same seed replays the same schedule.

#include <cstdint>
#include <string>

namespace tablesim {

struct Outcome {
  bool ok = true;
  std::string failure;  // the seed, the step and what broke
  int steps = 0;
  int moves = 0;
  int leavers = 0;
  bool endedByLeave = false;
};

// One schedule from `seed`.
Outcome runSchedule(std::uint64_t seed);

}  // namespace tablesim
