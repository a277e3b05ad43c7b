#pragma once
// Actions: changes of a node over virtual time, advanced by the ActionManager in every
// Director::step (and by nothing else). Main thread only.
//
// An interval action accumulates each step's dt from the step after it was run (or the
// current step, when it was run between steps) and ends in the step where its elapsed
// time reaches its duration (within kTimeEpsilon); its last update is exactly t = 1, so a
// move, scale, fade, rotation or tint ends exactly at its target. Instant actions
// (CallFunc, Show, Hide, RemoveSelf, Place) act in the first step. A node's actions run
// only while the node is running (in the running scene, or marked running).
//
// Actions are Refs made by create() (autoreleased); runAction retains the action until it
// ends or is stopped. An action object runs on one node at a time; use clone() to run the
// same action on several.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;
  static constexpr double kTimeEpsilon = 1e-6;

  virtual Action* clone() const = 0;
  // A reversed copy; nullptr (logged) for actions without a reverse.
  virtual Action* reverse() const;
  virtual bool isDone() const;
  virtual void startWithTarget(Node* target);
  virtual void stop();
  // Advances by dt seconds.
  virtual void step(float dt);
  // Sets the state for progress t in [0, 1].
  virtual void update(float t);

  Node* getTarget() const { return _target; }
  void setTarget(Node* target) { _target = target; }
  Node* getOriginalTarget() const { return _originalTarget; }
  int getTag() const { return _tag; }
  void setTag(int tag) { _tag = tag; }

 public:
  Action() = default;

 protected:
  Node* _target = nullptr;
  Node* _originalTarget = nullptr;
  int _tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return _duration; }
  void setDuration(float duration) { _duration = duration; }
  FiniteTimeAction* clone() const override = 0;
  FiniteTimeAction* reverse() const override;

 protected:
  float _duration = 0.0f;
};

class ActionInstant : public FiniteTimeAction {
 public:
  ActionInstant* clone() const override = 0;
  ActionInstant* reverse() const override;
  bool isDone() const override { return _done; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;

 protected:
  bool _done = false;
};

class ActionInterval : public FiniteTimeAction {
 public:
  ActionInterval* clone() const override = 0;
  ActionInterval* reverse() const override;
  bool isDone() const override;
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  double getElapsed() const { return _elapsed; }
  bool initWithDuration(float duration);

 protected:
  double _elapsed = 0.0;
};

// ---- Interval actions -------------------------------------------------------------

class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, const Vec2& delta);
  MoveBy* clone() const override;
  MoveBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Vec2 _delta;
  Vec2 _start;
  Vec2 _end;
};

class MoveTo : public MoveBy {
 public:
  static MoveTo* create(float duration, const Vec2& position);
  MoveTo* clone() const override;
  MoveTo* reverse() const override;
  void startWithTarget(Node* target) override;

 private:
  Vec2 _endPosition;
};

class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  ScaleTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float scale);
  static ScaleBy* create(float duration, float scaleX, float scaleY);
  ScaleBy* clone() const override;
  ScaleBy* reverse() const override;
  void startWithTarget(Node* target) override;

 private:
  float _byX = 1, _byY = 1;
};

class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);
  RotateTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float _dst = 0, _start = 0, _diff = 0;
};

class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float deltaDegrees);
  RotateBy* clone() const override;
  RotateBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float _delta = 0, _start = 0;
};

class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  FadeTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  uint8_t _to = 255;
  uint8_t _from = 255;
};

class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  FadeIn* clone() const override;
  FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  FadeOut* clone() const override;
  FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
  static TintTo* create(float duration, const Color3B& color);
  TintTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Color3B _to;
  Color3B _from;
};

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  DelayTime* clone() const override;
  DelayTime* reverse() const override;
  void update(float) override {}
};

namespace detail {
// The argument list of Sequence::create and Spawn::create: null entries and a trailing NULL
// or nullptr are skipped.
inline void collectAction(std::vector<FiniteTimeAction*>& list, FiniteTimeAction* a) {
  if (a) list.push_back(a);
}
template <typename I, typename = std::enable_if_t<std::is_integral<I>::value>>
void collectAction(std::vector<FiniteTimeAction*>&, I) {}
inline void collectAction(std::vector<FiniteTimeAction*>&, std::nullptr_t) {}
}  // namespace detail

// Runs its actions one after another. create(a, b, ..., nullptr): the trailing nullptr is
// optional; null entries are skipped.
class Sequence : public ActionInterval {
 public:
  template <typename... Actions>
  static Sequence* create(Actions... actions) {
    std::vector<FiniteTimeAction*> list;
    (detail::collectAction(list, actions), ...);
    return create(list);
  }
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
  ~Sequence() override;

  Sequence* clone() const override;
  Sequence* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  void finishChild(std::size_t i);

  std::vector<FiniteTimeAction*> _actions;
  std::vector<double> _ends;  // cumulative end time of each action
  std::vector<bool> _done;    // finished (given its final update) this run
  int _current = -1;          // the action started last
};

// Runs its actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
 public:
  template <typename... Actions>
  static Spawn* create(Actions... actions) {
    std::vector<FiniteTimeAction*> list;
    (detail::collectAction(list, actions), ...);
    return create(list);
  }
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
  ~Spawn() override;

  Spawn* clone() const override;
  Spawn* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  std::vector<FiniteTimeAction*> _actions;
  std::vector<bool> _finished;
};

class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned int times);
  ~Repeat() override;
  Repeat* clone() const override;
  Repeat* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  FiniteTimeAction* getInnerAction() const { return _inner; }

 private:
  FiniteTimeAction* _inner = nullptr;
  unsigned int _times = 1;
  unsigned int _done = 0;  // completed rounds
};

class RepeatForever : public ActionInterval {
 public:
  static RepeatForever* create(ActionInterval* action);
  ~RepeatForever() override;
  RepeatForever* clone() const override;
  RepeatForever* reverse() const override;
  bool isDone() const override { return false; }
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  ActionInterval* getInnerAction() const { return _inner; }

 private:
  ActionInterval* _inner = nullptr;
};

// ---- Instant actions --------------------------------------------------------------

class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(const std::function<void()>& func);
  CallFunc* clone() const override;
  void update(float t) override;

 private:
  std::function<void()> _func;
};

class CallFuncN : public ActionInstant {
 public:
  static CallFuncN* create(const std::function<void(Node*)>& func);
  CallFuncN* clone() const override;
  void update(float t) override;

 private:
  std::function<void(Node*)> _func;
};

// Removes the target from its parent (the action manager keeps it alive until its walk ends).
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create(bool cleanup = true);
  RemoveSelf* clone() const override;
  void update(float t) override;

 private:
  bool _cleanup = true;
};

class Show : public ActionInstant {
 public:
  static Show* create();
  Show* clone() const override;
  ActionInstant* reverse() const override;
  void update(float t) override;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  Hide* clone() const override;
  ActionInstant* reverse() const override;
  void update(float t) override;
};

class Place : public ActionInstant {
 public:
  static Place* create(const Vec2& position);
  Place* clone() const override;
  void update(float t) override;

 private:
  Vec2 _position;
};

// ---- Easing -----------------------------------------------------------------------

// Wraps an interval action and maps its progress through an easing curve. Every curve
// maps 0 to 0 and 1 to exactly 1.
class ActionEase : public ActionInterval {
 public:
  ~ActionEase() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  ActionInterval* getInnerAction() const { return _inner; }
  // The curve: progress t in [0, 1] to eased progress.
  virtual float ease(float t) const = 0;

 protected:
  bool initWithAction(ActionInterval* action);
  ActionInterval* _inner = nullptr;
};

#define ENGINE_DECLARE_EASE(Name)                                  \
  class Name : public ActionEase {                                 \
   public:                                                         \
    static Name* create(ActionInterval* action);                   \
    Name* clone() const override;                                  \
    ActionEase* reverse() const override;                          \
    float ease(float t) const override;                            \
  };

#define ENGINE_DECLARE_RATE_EASE(Name)                             \
  class Name : public ActionEase {                                 \
   public:                                                         \
    static Name* create(ActionInterval* action, float rate);       \
    Name* clone() const override;                                  \
    ActionEase* reverse() const override;                          \
    float ease(float t) const override;                            \
    float getRate() const { return _rate; }                        \
                                                                   \
   private:                                                        \
    float _rate = 2.0f;                                            \
  };

ENGINE_DECLARE_RATE_EASE(EaseIn)
ENGINE_DECLARE_RATE_EASE(EaseOut)
ENGINE_DECLARE_RATE_EASE(EaseInOut)
ENGINE_DECLARE_EASE(EaseSineIn)
ENGINE_DECLARE_EASE(EaseSineOut)
ENGINE_DECLARE_EASE(EaseSineInOut)
ENGINE_DECLARE_EASE(EaseExponentialIn)
ENGINE_DECLARE_EASE(EaseExponentialOut)
ENGINE_DECLARE_EASE(EaseBackIn)
ENGINE_DECLARE_EASE(EaseBackOut)
ENGINE_DECLARE_EASE(EaseBackInOut)
ENGINE_DECLARE_EASE(EaseBounceIn)
ENGINE_DECLARE_EASE(EaseBounceOut)

#undef ENGINE_DECLARE_EASE
#undef ENGINE_DECLARE_RATE_EASE

class EaseElasticOut : public ActionEase {
 public:
  static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
  EaseElasticOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;

 private:
  float _period = 0.3f;
};

class EaseElasticIn : public ActionEase {
 public:
  static EaseElasticIn* create(ActionInterval* action, float period = 0.3f);
  EaseElasticIn* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;

 private:
  float _period = 0.3f;
};

// ---- The manager ------------------------------------------------------------------

// Holds the running actions of every node (Director::getActionManager()). It retains each
// action and its target while the action runs.
class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);
  void removeAllActionsFromTarget(Node* target);
  void removeAllActions();
  Action* getActionByTag(int tag, const Node* target) const;
  std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  std::size_t getNumberOfRunningActions() const;

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);

  // Steps every running action of every unpaused target (Director::step calls this).
  void update(float dt);

 private:
  struct Impl;
  Impl* _impl;
};

}  // namespace engine
