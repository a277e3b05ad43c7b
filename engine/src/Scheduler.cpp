/*
 * Runs timers and per-step update callbacks, and passes functions from other threads to the main
 * one. Each step calls beginStep() and then update(), which runs the update callbacks in priority
 * order and after them the timers that are due. Removal only marks an entry dead; purge() erases
 * it once no walk is in progress. Pausing works per target and holds back both its timers and its
 * update callback.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {

struct Timer {
  void* target = nullptr;
  std::string key;
  SchedulerFunc callback;
  double interval = 0.0;
  // Replaces the interval for the first firing only; 0 means the first firing waits for the
  // interval too.
  double delay = 0.0;
  // Runs after the first one, so 2 means three calls in all.
  unsigned int repeat = 0;
  unsigned int timesExecuted = 0;
  double elapsed = 0.0;
  bool first = true;
  bool dead = false;
  unsigned long epoch = 0;  // the step mark current when it was scheduled
};

struct UpdateEntry {
  void* target = nullptr;
  int priority = 0;
  SchedulerFunc callback;
  bool dead = false;
  unsigned long epoch = 0;
};

}  // namespace

struct Scheduler::Impl {
  std::vector<std::shared_ptr<Timer>> timers;
  std::vector<std::shared_ptr<UpdateEntry>> updates;  // sorted by priority, stable
  std::unordered_set<void*> paused;
  // Depth of update() calls in progress; above zero, purge() leaves the lists alone.
  int walking = 0;
  unsigned long epoch = 0;  // advanced by beginStep

  std::mutex mainMutex;
  std::vector<std::function<void()>> mainQueue;

  void purge() {
    if (walking > 0) return;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->dead; }),
                 timers.end());
    updates.erase(std::remove_if(updates.begin(), updates.end(), [](const auto& u) { return u->dead; }),
                  updates.end());
  }

  // Dead timers are passed over, so a key is free again as soon as its timer is marked. The
  // pointer is good only until the next purge().
  Timer* find(const std::string& key, void* target) const {
    for (const auto& t : timers) {
      if (!t->dead && t->target == target && t->key == key) return t.get();
    }
    return nullptr;
  }
};

Scheduler::Scheduler() : _impl(new Impl) {}
Scheduler::~Scheduler() = default;

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
  if (!callback) return;
  // A target has at most one live timer per key; scheduling again replaces the old one and starts
  // its count afresh.
  if (Timer* old = _impl->find(key, target)) old->dead = true;
  auto t = std::make_shared<Timer>();
  t->target = target;
  t->key = key;
  t->callback = callback;
  t->interval = std::max(0.0f, interval);
  t->delay = std::max(0.0f, delay);
  t->repeat = repeat;
  t->epoch = _impl->epoch;
  _impl->timers.push_back(std::move(t));
  // Passing false does not lift a pause already set on the target.
  if (paused) _impl->paused.insert(target);
  _impl->purge();
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key) {
  schedule(callback, target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::scheduleOnce(const SchedulerFunc& callback, void* target, float delay, const std::string& key) {
  // With repeat 0 the timer dies at its first firing. A delay of 0 still waits for the next step.
  schedule(callback, target, 0.0f, 0, delay, false, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
  if (Timer* t = _impl->find(key, target)) t->dead = true;
  _impl->purge();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
  return _impl->find(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(void* target) {
  for (auto& t : _impl->timers) if (t->target == target) t->dead = true;
  for (auto& u : _impl->updates) if (u->target == target) u->dead = true;
  // The pause goes with the entries, so a later object at the same address does not start out
  // paused.
  _impl->paused.erase(target);
  _impl->purge();
}

void Scheduler::unscheduleAll() {
  for (auto& t : _impl->timers) t->dead = true;
  for (auto& u : _impl->updates) u->dead = true;
  _impl->paused.clear();
  _impl->purge();
}

void Scheduler::scheduleUpdate(void* target, int priority, const SchedulerFunc& callback, bool paused) {
  if (!callback) return;
  unscheduleUpdate(target);
  auto u = std::make_shared<UpdateEntry>();
  u->target = target;
  u->priority = priority;
  u->callback = callback;
  u->epoch = _impl->epoch;
  auto& list = _impl->updates;
  // upper_bound puts the entry after those of equal priority, so they run in the order they were
  // added: a new 0 among 0, 0, 5 lands third.
  auto pos = std::upper_bound(list.begin(), list.end(), priority,
                              [](int p, const std::shared_ptr<UpdateEntry>& e) { return p < e->priority; });
  list.insert(pos, std::move(u));
  if (paused) _impl->paused.insert(target);
}

void Scheduler::unscheduleUpdate(void* target) {
  for (auto& u : _impl->updates) if (u->target == target) u->dead = true;
  _impl->purge();
}

void Scheduler::pauseTarget(void* target) { _impl->paused.insert(target); }
void Scheduler::resumeTarget(void* target) { _impl->paused.erase(target); }
bool Scheduler::isTargetPaused(void* target) const { return _impl->paused.count(target) != 0; }

void Scheduler::performFunctionInMainThread(const std::function<void()>& fn) {
  std::lock_guard<std::mutex> lock(_impl->mainMutex);
  _impl->mainQueue.push_back(fn);
}

void Scheduler::runFunctionsToBePerformedInMainThread() {
  std::vector<std::function<void()>> queue;
  {
    std::lock_guard<std::mutex> lock(_impl->mainMutex);
    // Swapped out under the lock and run without it, so a function may queue another without
    // deadlock; that one waits for the next call.
    queue.swap(_impl->mainQueue);
  }
  for (auto& fn : queue) {
    if (fn) fn();
  }
}

// Must come before update() in each step. If the mark did not move, entries added since the last
// advance would go on being skipped.
void Scheduler::beginStep() { ++_impl->epoch; }

void Scheduler::update(float dt) {
  const unsigned long current = _impl->epoch;
  ++_impl->walking;
  // Walk copies: callbacks may schedule and unschedule; what they add waits for the next step.
  std::vector<std::shared_ptr<UpdateEntry>> updates = _impl->updates;
  for (auto& u : updates) {
    if (u->dead || u->epoch == current || _impl->paused.count(u->target)) continue;
    u->callback(dt);
  }
  std::vector<std::shared_ptr<Timer>> timers = _impl->timers;
  for (auto& t : timers) {
    // Scheduled during this step (by an action, update or timer): it starts next step.
    if (t->dead || t->epoch == current || _impl->paused.count(t->target)) continue;
    t->elapsed += static_cast<double>(dt);
    // With interval 1 and steps of 0.4, the third step reaches 1.2: the callback gets 1.2, and 0.2
    // is carried over.
    double due = (t->first && t->delay > 0.0) ? t->delay : t->interval;
    if (t->elapsed + kTimeEpsilon < due) continue;
    float arg = static_cast<float>(t->elapsed);
    // Keep the remainder so a repeating timer does not drift; never fire twice in one step.
    t->elapsed = std::max(0.0, t->elapsed - due);
    if (t->interval <= 0.0) {
      t->elapsed = 0.0;
    } else if (t->elapsed >= t->interval) {
      // Whole missed intervals are dropped: interval 0.5 and one step of 1.7 leave 1.2, then 0.2,
      // after a single call.
      t->elapsed = std::fmod(t->elapsed, t->interval);
    }
    t->first = false;
    ++t->timesExecuted;
    // Marked before the call, so isScheduled() already answers false during the last run, and the
    // callback may reuse the key.
    if (t->repeat != REPEAT_FOREVER && t->timesExecuted > t->repeat) t->dead = true;
    t->callback(arg);
  }
  --_impl->walking;
  _impl->purge();
}

std::size_t Scheduler::getTimerCount() const {
  std::size_t n = 0;
  for (auto& t : _impl->timers) if (!t->dead) ++n;
  for (auto& u : _impl->updates) if (!u->dead) ++n;
  return n;
}

}  // namespace engine
