#pragma once
// The director: owns the running scene, the notification node, the window and the
// engine's services, and runs one frame per step(dt). Main thread only.
//
// One step, in this order (all of it skipped, nothing counted, while the animation is
// stopped or after end()):
//   1. the virtual clock advances by dt (one time stamp for the whole step);
//   2. functions queued with Scheduler::performFunctionInMainThread run (HTTP callbacks);
//   3. the pending scene change, if any, is applied: the last request made since the
//      previous step wins and earlier requested scenes are released unseen; a transition
//      still running is completed first;
//   4. actions advance, then scheduled updates and timers (a timer scheduled by an
//      action, an update or a timer starts counting with the next step);
//   5. a running transition advances and, when its time is up, completes;
//   6. the autorelease pool is drained.
// runWithScene takes effect at once when nothing runs yet.

#include <vector>

#include "engine/Geometry.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Node;
class Scene;
class Scheduler;
class TextureCache;
class TransitionScene;

class Director {
 public:
  static Director* getInstance();
  // Tears the director down: scenes, notification node, scheduler, actions, dispatcher
  // and the autorelease pool (Headless::shutdown calls it).
  static void destroyInstance();
  // The director if it exists, without creating it.
  static Director* peekInstance();

  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);
  void pushScene(Scene* scene);
  void popScene();
  // The scene shown: a TransitionScene while a transition runs.
  Scene* getRunningScene() const { return _runningScene; }
  // The scene that a requested change will show (nullptr when none is pending).
  Scene* getNextScene() const { return _nextScene; }
  bool isInTransition() const;

  // Drawn above every scene and kept across scene changes; retained. Its actions run
  // once it is marked running (Node::setRunning).
  void setNotificationNode(Node* node);
  Node* getNotificationNode() const { return _notificationNode; }

  // The design size once a design resolution is set, else the frame size (zero when
  // there is no view).
  Size getWinSize() const;
  Size getWinSizeInPixels() const;
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  GLView* getOpenGLView() const { return _glView; }
  // Retained.
  void setOpenGLView(GLView* view);

  void stopAnimation() { _animating = false; }
  void startAnimation() { _animating = true; }
  bool isAnimating() const { return _animating; }
  // Pause stops time-based work (timers, actions, transitions) but steps still count.
  void pause() { _paused = true; }
  void resume() { _paused = false; }
  bool isPaused() const { return _paused; }
  // Ends the application: the loop stops (every later step does nothing).
  void end();
  bool hasEnded() const { return _ended; }

  Scheduler* getScheduler() const { return _scheduler; }
  ActionManager* getActionManager() const { return _actionManager; }
  EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
  TextureCache* getTextureCache() const;

  // Virtual seconds since the director was created (sum of the steps' dt).
  double getTotalTime() const { return _totalTime; }
  unsigned int getTotalFrames() const { return _totalFrames; }
  float getDeltaTime() const { return _deltaTime; }
  void setAnimationInterval(double interval) { _animationInterval = interval; }
  double getAnimationInterval() const { return _animationInterval; }
  void setDisplayStats(bool) {}
  void setContentScaleFactor(float) {}
  float getContentScaleFactor() const { return 1.0f; }

  // One frame (see the top of this file).
  void step(float dt);

 private:
  Director();
  ~Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  enum class Pending { NONE, REPLACE, PUSH, POP };
  void applyPendingScene();
  void setNextScene(Scene* scene, bool keepOldOnStack);
  void completeTransition();
  void exitScene(Scene* scene, bool cleanup);

  Scene* _runningScene = nullptr;
  Scene* _nextScene = nullptr;  // retained while pending
  Pending _pending = Pending::NONE;
  std::vector<Scene*> _sceneStack;  // retained; back() is the running scene's slot
  Node* _notificationNode = nullptr;
  GLView* _glView = nullptr;
  Scheduler* _scheduler = nullptr;
  ActionManager* _actionManager = nullptr;
  EventDispatcher* _eventDispatcher = nullptr;
  bool _animating = true;
  bool _paused = false;
  bool _ended = false;
  double _totalTime = 0.0;
  unsigned int _totalFrames = 0;
  float _deltaTime = 0.0f;
  double _animationInterval = 1.0 / 60.0;
};

}  // namespace engine
