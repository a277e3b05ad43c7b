#pragma once
// Scene transitions. A transition is a scene that the director runs in place of the new
// scene for its duration: Director::replaceScene(TransitionSlideInB::create(0.5f, next)).
//
// When the director starts it (at the start of the next step), the outgoing scene (the
// one running then) gets onExitTransitionDidStart and the incoming one onEnter; the
// transition then advances by each step's dt, that first step included, so a 0.5 s slide
// at 1/60 s frames ends in its 30th step. When it ends the incoming scene is the running
// scene at (0, 0) and gets onEnterTransitionDidFinish; the outgoing one gets onExit and is
// released. Touches and keys are ignored while a transition runs.

#include "engine/Scene.h"

namespace engine {

class TransitionScene : public Scene {
 public:
  // nullptr (logged) for a null scene.
  static TransitionScene* create(float duration, Scene* scene);
  ~TransitionScene() override;

  bool initWithDuration(float duration, Scene* scene);
  std::string getDescription() const override;

  Scene* getInScene() const { return _inScene; }
  Scene* getOutScene() const { return _outScene; }
  float getDuration() const { return _duration; }
  double getElapsed() const { return _elapsed; }
  bool isDone() const;

  // Director-driven: begin with the scene that is leaving (may be null), advance, and end.
  void start(Scene* outScene);
  void advance(float dt);
  // Completes the transition at once (idempotent).
  void finish();
  bool isFinished() const { return _finished; }

 TransitionScene() = default;

 protected:
  // Where the incoming scene starts (it ends at (0, 0)); none for a plain transition.
  virtual Vec2 startOffset() const { return Vec2::ZERO; }
  // Places the scenes for progress t in [0, 1].
  virtual void apply(float t);

  Scene* _inScene = nullptr;
  Scene* _outScene = nullptr;
  float _duration = 0.0f;
  double _elapsed = 0.0;
  bool _started = false;
  bool _finished = false;
};

// The new scene slides in from the left edge over the old one.
class TransitionSlideInL : public TransitionScene {
 public:
  static TransitionSlideInL* create(float duration, Scene* scene);
 protected:
  Vec2 startOffset() const override;
};

// From the right edge.
class TransitionSlideInR : public TransitionScene {
 public:
  static TransitionSlideInR* create(float duration, Scene* scene);
 protected:
  Vec2 startOffset() const override;
};

// From the top edge (the new scene comes down).
class TransitionSlideInT : public TransitionScene {
 public:
  static TransitionSlideInT* create(float duration, Scene* scene);
 protected:
  Vec2 startOffset() const override;
};

// From the bottom edge (the new scene comes up).
class TransitionSlideInB : public TransitionScene {
 public:
  static TransitionSlideInB* create(float duration, Scene* scene);
 protected:
  Vec2 startOffset() const override;
};

// The new scene fades in over the old one (no movement).
class TransitionFade : public TransitionScene {
 public:
  static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
};

}  // namespace engine
