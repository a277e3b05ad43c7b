#pragma once
// The frame scheduler (Director::getScheduler()): per-frame update callbacks and keyed
// timers, advanced only by Director::step. Main thread only, except
// performFunctionInMainThread, which any thread may call.
//
// Timing: a timer's time starts to count with the first step after it was scheduled: a
// timer scheduled between steps (or early in a step, while queued functions run and the
// scene changes) counts that step; one scheduled by an action, an update or another timer
// counts from the next step. It accumulates each step's dt in
// double and fires in the step where the accumulated time reaches the delay (within
// kTimeEpsilon), so a 0.4 s one-shot at 1/60 s frames fires in the 24th step. A repeating
// timer fires at most once per step and keeps the remainder, so it does not drift.
// A paused target's timers and updates do not advance.
//
// Order within a step: update callbacks by priority (lowest first; equal priorities in
// the order they were added), then timers in the order they were scheduled. Lists are
// copied before they are walked; a callback may schedule or unschedule anything. Removed
// entries are not called again and are freed after the walk.

#include <climits>
#include <functional>
#include <memory>
#include <string>

namespace engine {

using SchedulerFunc = std::function<void(float)>;

class Scheduler {
 public:
  // Repeat count meaning "until unscheduled".
  static constexpr unsigned int REPEAT_FOREVER = UINT_MAX - 1;
  static constexpr int PRIORITY_SYSTEM = INT_MIN;
  static constexpr double kTimeEpsilon = 1e-6;

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Calls callback(elapsed) every interval seconds (every step when interval is 0), repeat + 1
  // times in all (REPEAT_FOREVER: until unscheduled), the first time after delay (or after
  // interval when delay is 0). Scheduling a key that the target already has replaces it.
  void schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                float delay, bool paused, const std::string& key);
  void schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                const std::string& key);
  // A one-shot: fires once, delay seconds from now.
  void scheduleOnce(const SchedulerFunc& callback, void* target, float delay,
                    const std::string& key);
  void unschedule(const std::string& key, void* target);
  bool isScheduled(const std::string& key, void* target) const;
  // Timers and the update callback of the target.
  void unscheduleAllForTarget(void* target);
  void unscheduleAll();

  // One update callback per target, called every step with dt.
  void scheduleUpdate(void* target, int priority, const SchedulerFunc& callback, bool paused = false);
  void unscheduleUpdate(void* target);

  void pauseTarget(void* target);
  void resumeTarget(void* target);
  bool isTargetPaused(void* target) const;

  // Thread-safe: queues fn to run on the main thread at the start of the next step.
  void performFunctionInMainThread(const std::function<void()>& fn);
  // Runs the queued functions now (Director::step does this first).
  void runFunctionsToBePerformedInMainThread();

  // Director::step calls this just before the actions advance: what is scheduled from
  // then on waits for the next step.
  void beginStep();
  // Advances every update and timer by dt (Director::step calls this).
  void update(float dt);

  // For tests: live timers and update callbacks.
  std::size_t getTimerCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
