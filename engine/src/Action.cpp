// Actions: the interval and instant actions, their compositions and the easing curves.
#include "engine/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

namespace {

// Changes a node's position, scale, rotation, opacity, color or visibility over time by turning
// elapsed seconds into a fraction t and handing it to update(). startWithTarget() must come first,
// since it records the state the change starts from; step() then adds time and calls update(), and
// a t of 1 means "finish now". Compositions and easing curves call update() on the actions they
// hold, not step(), except RepeatForever. stop() clears _target, which is also how a running
// composition notices that one of its children has ended it.
constexpr double kEps = Action::kTimeEpsilon;
constexpr float kPi = 3.14159265358979323846f;

// The create functions return their action already autoreleased, so whoever keeps one must retain
// it. Sequence, Spawn, Repeat, RepeatForever and the eases do so with the actions they hold, and
// release them in their destructors.
template <typename T>
T* autoreleased(T* a) {
  a->autorelease();
  return a;
}

// Returns b itself at the end, because a + (b - a) can miss b by a rounding error.
float lerp(float a, float b, float t) { return t >= 1.0f ? b : a + (b - a) * t; }

// Rounds to the nearest step: from 0 to 255 at t = 0.5 gives 127.5, stored as 128. The clamp
// matters because an easing curve can pass a negative t: EaseBackIn gives about -0.088 at 0.5,
// which would make this -22 and wrap in a byte.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
  if (t >= 1.0f) return b;
  float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
  return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

// ---- Action -----------------------------------------------------------------------

Action* Action::reverse() const {
  // The fallback for kinds without a reverse. Callers must expect null: the compositions and eases
  // pass it on instead of building a partial reverse.
  log("Action: this action has no reverse");
  return nullptr;
}
bool Action::isDone() const { return true; }
void Action::startWithTarget(Node* target) {
  _originalTarget = target;
  _target = target;
}
// Leaves _originalTarget set; only _target tells whether the action is still attached.
void Action::stop() { _target = nullptr; }
void Action::step(float) {}
void Action::update(float) {}

// The qualified call reaches only the base version, which returns null, so the downcast never
// meets a real object of another kind.
FiniteTimeAction* FiniteTimeAction::reverse() const { return static_cast<FiniteTimeAction*>(Action::reverse()); }

// An instant action has no direction of its own, so a copy stands in for its reverse and a
// reversed Sequence keeps its callbacks. Show and Hide replace this with each other.
ActionInstant* ActionInstant::reverse() const { return clone(); }
void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  _done = false;
}
// Marks itself done, then acts through update(), whatever the time step. Inside a composition
// step() is not used: the parent calls update(1) directly.
void ActionInstant::step(float) {
  _done = true;
  update(1.0f);
}

ActionInterval* ActionInterval::reverse() const {
  return static_cast<ActionInterval*>(Action::reverse());
}

bool ActionInterval::initWithDuration(float duration) {
  // A negative duration counts as 0, and such an action finishes on its first step.
  _duration = std::max(0.0f, duration);
  _elapsed = 0.0;
  return true;
}

// The tolerance lets a sum of frame times that falls just short of the duration count as finished,
// instead of costing one more frame.
bool ActionInterval::isDone() const { return _elapsed + kEps >= static_cast<double>(_duration); }

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  _elapsed = 0.0;
}

void ActionInterval::step(float dt) {
  _elapsed += static_cast<double>(dt);
  float t = 1.0f;
  if (!isDone() && _duration > 0.0f) {
    t = static_cast<float>(std::clamp(_elapsed / static_cast<double>(_duration), 0.0, 1.0));
    // Narrowing to float can round a ratio just below 1 up to 1. Since update(1) makes
    // compositions finish their children, t is held at the next smaller float until isDone()
    // agrees.
    if (t >= 1.0f) t = std::nextafter(1.0f, 0.0f);
  }
  update(t);
}

// ---- Move -------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
  auto* a = new MoveBy();
  a->initWithDuration(duration);
  a->_delta = delta;
  return autoreleased(a);
}
MoveBy* MoveBy::clone() const { return create(_duration, _delta); }
MoveBy* MoveBy::reverse() const { return create(_duration, -_delta); }
// The start is read here and not in create(), so one action can run again from wherever the node
// is: a delta of 10 repeated three times moves it by 30. Fixing _end now lets the last update land
// on it without rounding.
void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getPosition();
  _end = _start + _delta;
}
void MoveBy::update(float t) {
  if (!_target) return;
  _target->setPosition(t >= 1.0f ? _end : _start + _delta * t);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  auto* a = new MoveTo();
  a->initWithDuration(duration);
  a->_endPosition = position;
  return autoreleased(a);
}
MoveTo* MoveTo::clone() const { return create(_duration, _endPosition); }
// A target position says nothing about where the move began, so no opposite can be built. A
// Sequence or Spawn holding one has no reverse either.
MoveTo* MoveTo::reverse() const {
  log("MoveTo: has no reverse");
  return nullptr;
}
// Fills the same _start, _end and _delta that MoveBy::update reads, but derives the delta from the
// fixed end position. From 30 to 100 the delta is 70.
void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getPosition();
  _end = _endPosition;
  _delta = _end - _start;
}

// ---- Scale ------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  auto* a = new ScaleTo();
  a->initWithDuration(duration);
  a->_endX = scaleX;
  a->_endY = scaleY;
  return autoreleased(a);
}
ScaleTo* ScaleTo::clone() const { return create(_duration, _endX, _endY); }
void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _startX = target->getScaleX();
  _startY = target->getScaleY();
}
void ScaleTo::update(float t) {
  if (!_target) return;
  _target->setScale(lerp(_startX, _endX, t), lerp(_startY, _endY, t));
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
  auto* a = new ScaleBy();
  a->initWithDuration(duration);
  a->_byX = scaleX;
  a->_byY = scaleY;
  return autoreleased(a);
}
ScaleBy* ScaleBy::clone() const { return create(_duration, _byX, _byY); }
// Undoes the factor: 2 becomes 0.5. A factor of 0 has no inverse and gives 0, which avoids
// dividing by zero.
ScaleBy* ScaleBy::reverse() const {
  return create(_duration, _byX != 0 ? 1.0f / _byX : 0.0f, _byY != 0 ? 1.0f / _byY : 0.0f);
}
// ScaleTo's start must run first, as it reads the scales multiplied here. A node at 1.5 with
// factor 2 ends at 3. clone() copies the factors, not these ends, so a copy works from its own
// node's scale.
void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  _endX = _startX * _byX;
  _endY = _startY * _byY;
}

// ---- Rotate -----------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
  auto* a = new RotateTo();
  a->initWithDuration(duration);
  a->_dst = degrees;
  return autoreleased(a);
}
RotateTo* RotateTo::clone() const { return create(_duration, _dst); }
void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getRotation();
  // The shorter way round.
  float diff = std::fmod(_dst - _start, 360.0f);
  // fmod keeps the sign of its first operand, so diff lies between -360 and 360 and one correction
  // is enough. From 350 to 10 it is -340, which becomes +20: the node ends at 370, the same angle
  // as 10 but not the same number. Exactly half a turn keeps its direction.
  if (diff > 180.0f) diff -= 360.0f;
  if (diff < -180.0f) diff += 360.0f;
  _diff = diff;
}
void RotateTo::update(float t) {
  if (!_target) return;
  _target->setRotation(t >= 1.0f ? _start + _diff : _start + _diff * t);
}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
  auto* a = new RotateBy();
  a->initWithDuration(duration);
  a->_delta = deltaDegrees;
  return autoreleased(a);
}
RotateBy* RotateBy::clone() const { return create(_duration, _delta); }
RotateBy* RotateBy::reverse() const { return create(_duration, -_delta); }
// Only the start is recorded; unlike RotateTo the delta is used as given, so 720 makes two full
// turns.
void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getRotation();
}
void RotateBy::update(float t) {
  if (!_target) return;
  _target->setRotation(_start + _delta * std::min(t, 1.0f));
}

// ---- Fade and tint ----------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  auto* a = new FadeTo();
  a->initWithDuration(duration);
  a->_to = opacity;
  return autoreleased(a);
}
FadeTo* FadeTo::clone() const { return create(_duration, _to); }
// Fades from whatever opacity the node has now. FadeIn therefore does not jump to 0 first: a node
// at 128 goes from 128 to 255.
void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _from = target->getOpacity();
}
void FadeTo::update(float t) {
  if (!_target) return;
  _target->setOpacity(lerpByte(_from, _to, t));
}

FadeIn* FadeIn::create(float duration) {
  auto* a = new FadeIn();
  a->initWithDuration(duration);
  a->_to = 255;
  return autoreleased(a);
}
FadeIn* FadeIn::clone() const { return create(_duration); }
// Goes to fully transparent, not back to the opacity the node had before the fade in.
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) {
  auto* a = new FadeOut();
  a->initWithDuration(duration);
  a->_to = 0;
  return autoreleased(a);
}
FadeOut* FadeOut::clone() const { return create(_duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
  return create(duration, Color3B(red, green, blue));
}
TintTo* TintTo::create(float duration, const Color3B& color) {
  auto* a = new TintTo();
  a->initWithDuration(duration);
  a->_to = color;
  return autoreleased(a);
}
TintTo* TintTo::clone() const { return create(_duration, _to); }
void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _from = target->getColor();
}
void TintTo::update(float t) {
  if (!_target) return;
  _target->setColor(Color3B(lerpByte(_from.r, _to.r, t), lerpByte(_from.g, _to.g, t), lerpByte(_from.b, _to.b, t)));
}

// Changes nothing on the node; its duration just takes up time, for example between two children
// of a Sequence.
DelayTime* DelayTime::create(float duration) {
  auto* a = new DelayTime();
  a->initWithDuration(duration);
  return autoreleased(a);
}
DelayTime* DelayTime::clone() const { return create(_duration); }
DelayTime* DelayTime::reverse() const { return create(_duration); }

// ---- Sequence ---------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* s = new Sequence();
  double total = 0.0;
  for (FiniteTimeAction* a : actions) {
    if (!a) continue;
    a->retain();
    s->_actions.push_back(a);
    total += static_cast<double>(a->getDuration());
    s->_ends.push_back(total);
  }
  s->initWithDuration(static_cast<float>(total));
  return autoreleased(s);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
  return create(std::vector<FiniteTimeAction*>{first, second});
}

Sequence::~Sequence() {
  for (auto* a : _actions) a->release();
}

// Copies the children too, because a child holds its own target and start state and cannot serve
// two running sequences.
Sequence* Sequence::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (auto* a : _actions) copies.push_back(a->clone());
  return create(copies);
}

// Reverses each child and their order. One child without a reverse makes the whole result null.
Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> rev;
  for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
    FiniteTimeAction* r = (*it)->reverse();
    if (!r) return nullptr;
    rev.push_back(r);
  }
  return create(rev);
}

// Only resets the bookkeeping. Children are started one at a time in update(), so each reads the
// node as its predecessor left it; -1 means that none has started.
void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _current = -1;
  _done.assign(_actions.size(), false);
}

// Only the current child can be running: earlier ones were stopped by finishChild() and later ones
// have not been started.
void Sequence::stop() {
  if (_current >= 0 && !_done[static_cast<size_t>(_current)]) _actions[static_cast<size_t>(_current)]->stop();
  ActionInterval::stop();
}

void Sequence::finishChild(size_t i) {
  if (_done[i]) return;
  // Set before the update, because that update can stop this whole sequence. stop() then sees the
  // child as done and does not stop it in the middle of its own last update.
  _done[i] = true;
  _actions[i]->update(1.0f);
  _actions[i]->stop();
}

// Maps t to a time, finds the child at that time and brings the sequence up to it. One long frame
// may pass several children; each is still started, updated to 1 and stopped in turn. With ends 1,
// 1 and 3, a first call at time 2 finishes the first two and gives the third (2 - 1) / 2 = 0.5.
void Sequence::update(float t) {
  // _ends.back() below needs at least one entry.
  if (_actions.empty()) return;
  const size_t n = _actions.size();
  const double total = _ends.back();
  const double now = t >= 1.0f ? total : static_cast<double>(t) * total;
  // The child whose span holds `now` (the last one once the end is reached).
  size_t idx = n - 1;
  for (size_t i = 0; i < n; ++i) {
    // The comparison is strict, so at the very moment a child ends the next one with time left is
    // chosen. With ends 1, 1 and 2, time 1 selects index 2 and the loop below runs the instant
    // child on the way.
    if (now + kEps < _ends[i]) { idx = i; break; }
  }
  // Children before it are finished in order (instant ones act exactly once).
  while (_current < static_cast<int>(idx)) {
    if (_current >= 0) finishChild(static_cast<size_t>(_current));
    // A child's last update may have stopped this sequence (its node was cleaned up).
    if (!_target) return;
    ++_current;
    _actions[static_cast<size_t>(_current)]->startWithTarget(_target);
  }
  // A curve such as a bounce can move t back into an earlier child's span. Children are not run
  // backwards, so nothing happens until t returns to the current child; a finished last child is
  // not updated again either.
  if (_current != static_cast<int>(idx) || _done[idx]) return;
  const double start = idx == 0 ? 0.0 : _ends[idx - 1];
  const double span = _ends[idx] - start;
  // True only for the last child, since the search above picks any other one only while its end is
  // still ahead.
  const bool complete = now + kEps >= _ends[idx];
  if (complete || t >= 1.0f) {
    finishChild(idx);
  } else {
    float local = span > 0.0 ? static_cast<float>((now - start) / span) : 1.0f;
    _actions[idx]->update(local);
  }
}

// ---- Spawn ------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* s = new Spawn();
  float longest = 0.0f;
  for (FiniteTimeAction* a : actions) {
    if (!a) continue;
    a->retain();
    s->_actions.push_back(a);
    longest = std::max(longest, a->getDuration());
  }
  s->initWithDuration(longest);
  return autoreleased(s);
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
  return create(std::vector<FiniteTimeAction*>{first, second});
}

Spawn::~Spawn() {
  for (auto* a : _actions) a->release();
}

Spawn* Spawn::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (auto* a : _actions) copies.push_back(a->clone());
  return create(copies);
}

Spawn* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> rev;
  for (auto* a : _actions) {
    FiniteTimeAction* r = a->reverse();
    if (!r) return nullptr;
    rev.push_back(r);
  }
  return create(rev);
}

// All children start before any is updated, so they read the same start state. Two moves by 10 and
// 20 of equal length do not add up: each sets a position counted from the same start, and the one
// listed last wins.
void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _finished.assign(_actions.size(), false);
  for (auto* a : _actions) a->startWithTarget(target);
}

void Spawn::stop() {
  for (size_t i = 0; i < _actions.size(); ++i) {
    if (!_finished[i]) _actions[i]->stop();
  }
  ActionInterval::stop();
}

// Each child runs on its own duration. With children of 1 and 3 seconds, t = 0.5 is second 1.5:
// the first is finished and the second gets 0.5. An instant child acts on the first update.
void Spawn::update(float t) {
  const double now = t >= 1.0f ? static_cast<double>(_duration) : static_cast<double>(t) * _duration;
  for (size_t i = 0; i < _actions.size(); ++i) {
    if (!_target) return;  // stopped by a child's update
    if (_finished[i]) continue;
    double d = _actions[i]->getDuration();
    if (t >= 1.0f || now + kEps >= d) {
      // Marked before the update for the same reason as in Sequence::finishChild(): stop() may be
      // called from inside it and must skip this child.
      _finished[i] = true;
      _actions[i]->update(1.0f);
      _actions[i]->stop();
    } else {
      _actions[i]->update(static_cast<float>(now / d));
    }
  }
}

// ---- Repeat -----------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
  if (!action) {
    log("Repeat: null action");
    return nullptr;
  }
  auto* r = new Repeat();
  action->retain();
  r->_inner = action;
  // A count of 0 is raised to 1, so the action runs at least once.
  r->_times = std::max(1u, times);
  r->initWithDuration(action->getDuration() * static_cast<float>(r->_times));
  return autoreleased(r);
}

Repeat::~Repeat() {
  if (_inner) _inner->release();
}

Repeat* Repeat::clone() const { return create(_inner->clone(), _times); }

Repeat* Repeat::reverse() const {
  FiniteTimeAction* r = _inner->reverse();
  return r ? create(r, _times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _done = 0;
  _inner->startWithTarget(target);
}

// After the last round the inner action has already been stopped in update().
void Repeat::stop() {
  if (_done < _times) _inner->stop();
  ActionInterval::stop();
}

// First completes the rounds that are due, then places the inner action within the current one.
// With an inner duration of 1 and 3 rounds, t = 0.5 is second 1.5: one round is completed and the
// inner action gets 0.5. An inner action of zero duration runs all its rounds in the first update.
void Repeat::update(float t) {
  const double d = _inner->getDuration();
  const double now = t >= 1.0f ? static_cast<double>(_duration) : static_cast<double>(t) * _duration;
  unsigned int rounds = _times;
  if (d > 0.0 && t < 1.0f) {
    // The tolerance makes a round that ends a hair after `now` count as complete.
    rounds = static_cast<unsigned int>(std::min<double>(_times, std::floor((now + kEps) / d)));
  }
  while (_done < rounds) {
    _inner->update(1.0f);
    // _done does not count this round yet, so Repeat::stop() has already stopped the inner action.
    if (!_target) return;  // stopped by the inner action's update
    _inner->stop();
    ++_done;
    // Restarting makes relative actions read the node's new state. It is skipped after the last
    // round, so nothing is left running.
    if (_done < _times) _inner->startWithTarget(_target);
  }
  if (_done < _times && d > 0.0) {
    // Because of the tolerance above, `now` can lie slightly before the start of the current
    // round; the clamp turns that into 0.
    _inner->update(static_cast<float>(std::clamp((now - _done * d) / d, 0.0, 1.0)));
  }
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
  if (!action) {
    log("RepeatForever: null action");
    return nullptr;
  }
  auto* r = new RepeatForever();
  action->retain();
  r->_inner = action;
  r->initWithDuration(action->getDuration());
  return autoreleased(r);
}

RepeatForever::~RepeatForever() {
  if (_inner) _inner->release();
}

RepeatForever* RepeatForever::clone() const { return create(_inner->clone()); }

RepeatForever* RepeatForever::reverse() const {
  ActionInterval* r = _inner->reverse();
  return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _inner->startWithTarget(target);
}

void RepeatForever::stop() {
  _inner->stop();
  ActionInterval::stop();
}

// Passes real time on with step(), so the inner action counts its own elapsed time. With a
// duration of 1 and 1.05 elapsed, it restarts and is stepped by 0.05.
void RepeatForever::step(float dt) {
  _inner->step(dt);
  if (_inner->isDone()) {
    double over = _inner->getElapsed() - static_cast<double>(_inner->getDuration());
    _inner->startWithTarget(_target);
    // Carry the overshoot into the next round so the loop keeps its period.
    if (over > kEps && _inner->getDuration() > 0.0f) _inner->step(static_cast<float>(over));
  }
}

// ---- Instant ----------------------------------------------------------------------

CallFunc* CallFunc::create(const std::function<void()>& func) {
  auto* a = new CallFunc();
  a->_func = func;
  return autoreleased(a);
}
CallFunc* CallFunc::clone() const { return create(_func); }
// Called with 1 by ActionInstant::step() or by the composition that holds it; an empty function is
// skipped.
void CallFunc::update(float) {
  if (_func) _func();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
  auto* a = new CallFuncN();
  a->_func = func;
  return autoreleased(a);
}
CallFuncN* CallFuncN::clone() const { return create(_func); }
void CallFuncN::update(float) {
  if (_func) _func(_target);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
  auto* a = new RemoveSelf();
  a->_cleanup = cleanup;
  return autoreleased(a);
}
RemoveSelf* RemoveSelf::clone() const { return create(_cleanup); }
void RemoveSelf::update(float) {
  if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

Show* Show::create() { return autoreleased(new Show()); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) {
  if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
  if (_target) _target->setVisible(false);
}

Place* Place::create(const Vec2& position) {
  auto* a = new Place();
  a->_position = position;
  return autoreleased(a);
}
Place* Place::clone() const { return create(_position); }
void Place::update(float) {
  if (_target) _target->setPosition(_position);
}

// ---- Easing -----------------------------------------------------------------------

ActionEase::~ActionEase() {
  if (_inner) _inner->release();
}

// Takes its own reference and the inner action's duration. The create functions check for null
// before they call this, so they can ignore the result.
bool ActionEase::initWithAction(ActionInterval* action) {
  if (!action) return false;
  action->retain();
  _inner = action;
  initWithDuration(action->getDuration());
  return true;
}

// Both need the target: this action keeps the time, while the inner one does the work and only
// receives update() calls.
void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _inner->startWithTarget(target);
}

void ActionEase::stop() {
  _inner->stop();
  ActionInterval::stop();
}

// The ends bypass the curve, because some formulas do not meet them: EaseExponentialIn gives
// 2^-10, about 0.001, at 0, and EaseExponentialOut about 0.999 at 1. Without this the node would
// stop just short of its end state.
void ActionEase::update(float t) { _inner->update(t >= 1.0f ? 1.0f : (t <= 0.0f ? 0.0f : ease(t))); }

namespace {

// Four parabolas that meet at 1. Since 7.5625 is 2.75 squared, the first reaches 1 at t = 1 /
// 2.75; the others dip to 0.75, 0.9375 and 0.984375 before they return to 1.
float bounceOut(float t) {
  if (t < 1.0f / 2.75f) return 7.5625f * t * t;
  if (t < 2.0f / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

constexpr float kBack = 1.70158f;

}  // namespace

// Defines create, clone and reverse for a curve without parameters. The reverse plays the reversed
// inner action under the partner curve, and is null when the inner action has none.
#define ENGINE_EASE_COMMON(Name, Reverse)                                      \
  Name* Name::create(ActionInterval* action) {                                \
    if (!action) { log(#Name ": null action"); return nullptr; }              \
    auto* e = new Name();                                                     \
    e->initWithAction(action);                                                \
    return autoreleased(e);                                                   \
  }                                                                           \
  Name* Name::clone() const { return create(_inner->clone()); }               \
  ActionEase* Name::reverse() const {                                         \
    ActionInterval* r = _inner->reverse();                                    \
    return r ? static_cast<ActionEase*>(Reverse::create(r)) : nullptr;        \
  }

// The same with an exponent, which clone and reverse carry along.
#define ENGINE_RATE_EASE_COMMON(Name, Reverse)                                \
  Name* Name::create(ActionInterval* action, float rate) {                    \
    if (!action) { log(#Name ": null action"); return nullptr; }              \
    auto* e = new Name();                                                     \
    e->initWithAction(action);                                                \
    e->_rate = rate;                                                          \
    return autoreleased(e);                                                   \
  }                                                                           \
  Name* Name::clone() const { return create(_inner->clone(), _rate); }        \
  ActionEase* Name::reverse() const {                                         \
    ActionInterval* r = _inner->reverse();                                    \
    return r ? static_cast<ActionEase*>(Reverse::create(r, _rate)) : nullptr; \
  }

// The second name is the curve used for the reverse. The InOut curves name themselves, because
// they are symmetric about their midpoint.
ENGINE_RATE_EASE_COMMON(EaseIn, EaseOut)
ENGINE_RATE_EASE_COMMON(EaseOut, EaseIn)
ENGINE_RATE_EASE_COMMON(EaseInOut, EaseInOut)
ENGINE_EASE_COMMON(EaseSineIn, EaseSineOut)
ENGINE_EASE_COMMON(EaseSineOut, EaseSineIn)
ENGINE_EASE_COMMON(EaseSineInOut, EaseSineInOut)
ENGINE_EASE_COMMON(EaseExponentialIn, EaseExponentialOut)
ENGINE_EASE_COMMON(EaseExponentialOut, EaseExponentialIn)
ENGINE_EASE_COMMON(EaseBackIn, EaseBackOut)
ENGINE_EASE_COMMON(EaseBackOut, EaseBackIn)
ENGINE_EASE_COMMON(EaseBackInOut, EaseBackInOut)
ENGINE_EASE_COMMON(EaseBounceIn, EaseBounceOut)
ENGINE_EASE_COMMON(EaseBounceOut, EaseBounceIn)

#undef ENGINE_EASE_COMMON
#undef ENGINE_RATE_EASE_COMMON

float EaseIn::ease(float t) const { return std::pow(t, _rate); }
// The inverse function of EaseIn, not its mirror image: with rate 2, EaseIn takes 0.5 to 0.25 and
// this takes 0.25 to 0.5.
float EaseOut::ease(float t) const { return std::pow(t, 1.0f / _rate); }
float EaseInOut::ease(float t) const {
  t *= 2.0f;
  if (t < 1.0f) return 0.5f * std::pow(t, _rate);
  return 1.0f - 0.5f * std::pow(2.0f - t, _rate);
}
float EaseSineIn::ease(float t) const { return 1.0f - std::cos(t * kPi / 2.0f); }
float EaseSineOut::ease(float t) const { return std::sin(t * kPi / 2.0f); }
float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(kPi * t) - 1.0f); }
float EaseExponentialIn::ease(float t) const { return std::pow(2.0f, 10.0f * (t - 1.0f)); }
float EaseExponentialOut::ease(float t) const { return 1.0f - std::pow(2.0f, -10.0f * t); }
float EaseBackIn::ease(float t) const { return t * t * ((kBack + 1.0f) * t - kBack); }
// EaseBackIn turned about the midpoint, that is 1 - in(1 - t).
float EaseBackOut::ease(float t) const {
  t -= 1.0f;
  return t * t * ((kBack + 1.0f) * t + kBack) + 1.0f;
}
// Doubling t gives each half its own unit range; the second half is shifted by 2 so that it ends
// at 0, where the formula gives exactly 1.
float EaseBackInOut::ease(float t) const {
  const float o = kBack * 1.525f;
  t *= 2.0f;
  if (t < 1.0f) return (t * t * ((o + 1.0f) * t - o)) / 2.0f;
  t -= 2.0f;
  return (t * t * ((o + 1.0f) * t + o)) / 2.0f + 1.0f;
}
// The bounce played backwards, so the small bounces come first.
float EaseBounceIn::ease(float t) const { return 1.0f - bounceOut(1.0f - t); }
float EaseBounceOut::ease(float t) const { return bounceOut(t); }

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
  if (!action) { log("EaseElasticOut: null action"); return nullptr; }
  auto* e = new EaseElasticOut();
  e->initWithAction(action);
  // The period is a divisor in ease(), so zero or a negative value is replaced by 0.3.
  e->_period = period > 0.0f ? period : 0.3f;
  return autoreleased(e);
}
EaseElasticOut* EaseElasticOut::clone() const { return create(_inner->clone(), _period); }
ActionEase* EaseElasticOut::reverse() const {
  ActionInterval* r = _inner->reverse();
  return r ? EaseElasticIn::create(r, _period) : nullptr;
}
float EaseElasticOut::ease(float t) const {
  // The quarter-period shift makes the sine -1 at t = 0, so the curve starts at 1 - 1 = 0. The
  // power of two then damps the swing around 1.
  float s = _period / 4.0f;
  return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / _period) + 1.0f;
}

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
  if (!action) { log("EaseElasticIn: null action"); return nullptr; }
  auto* e = new EaseElasticIn();
  e->initWithAction(action);
  e->_period = period > 0.0f ? period : 0.3f;
  return autoreleased(e);
}
EaseElasticIn* EaseElasticIn::clone() const { return create(_inner->clone(), _period); }
ActionEase* EaseElasticIn::reverse() const {
  ActionInterval* r = _inner->reverse();
  return r ? EaseElasticOut::create(r, _period) : nullptr;
}
float EaseElasticIn::ease(float t) const {
  float s = _period / 4.0f;
  // Shifted so that the end of the curve is 0: there the power is 1, the sine is -1 and the result
  // is 1. Earlier the power is small, so the swings begin tiny and grow.
  t -= 1.0f;
  return -std::pow(2.0f, 10.0f * t) * std::sin((t - s) * 2.0f * kPi / _period);
}

}  // namespace engine
