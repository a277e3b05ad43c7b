// The director: scenes, the frame step and the engine's services.
#include "engine/Director.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/EventDispatcher.h"
#include "engine/GLView.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"

namespace engine {

namespace {
Director* g_director = nullptr;
}  // namespace

Director* Director::getInstance() {
  if (!g_director) g_director = new Director();
  return g_director;
}

Director* Director::peekInstance() { return g_director; }

void Director::destroyInstance() {
  Director* d = g_director;
  if (!d) return;
  // The pointer is cleared only afterwards, so code run by the destructor still reaches this
  // director rather than creating a second one.
  delete d;
  g_director = nullptr;
}

Director::Director()
    : _scheduler(new Scheduler()), _actionManager(new ActionManager()), _eventDispatcher(new EventDispatcher()) {}

Director::~Director() {
  // Scenes first, while every service still works for their exit hooks and destructors.
  if (_nextScene) {
    _nextScene->release();
    _nextScene = nullptr;
  }
  _pending = Pending::NONE;
  // Stack and running scene are detached before any scene hook runs, so code called back finds the
  // director without scenes.
  std::vector<Scene*> stack;
  stack.swap(_sceneStack);
  Scene* running = _runningScene;
  _runningScene = nullptr;
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    Scene* s = *it;
    if (s == running) {
      // A transition is finished first; then its incoming scene gets the full exit sequence here,
      // and its outgoing scene only cleanup.
      if (auto* t = dynamic_cast<TransitionScene*>(s)) {
        t->finish();
        if (t->getOutScene()) t->getOutScene()->cleanup();
        t->getInScene()->onExitTransitionDidStart();
        t->getInScene()->onExit();
        t->getInScene()->cleanup();
      } else {
        s->onExitTransitionDidStart();
        s->onExit();
      }
    }
    s->cleanup();
    s->release();
  }
  if (_notificationNode) {
    Node* n = _notificationNode;
    _notificationNode = nullptr;
    n->setRunning(false);
    n->cleanup();
    n->release();
  }
  if (_glView) {
    _glView->release();
    _glView = nullptr;
  }
  // Frees autoreleased objects while the services still exist; each later clear does the same for
  // what the deletion before it left behind.
  AutoreleasePool::getInstance()->clear();

  // Each service is unhooked before it is deleted, so nodes freed meanwhile skip it.
  ActionManager* actions = _actionManager;
  _actionManager = nullptr;
  delete actions;
  AutoreleasePool::getInstance()->clear();
  Scheduler* scheduler = _scheduler;
  _scheduler = nullptr;
  delete scheduler;
  AutoreleasePool::getInstance()->clear();
  EventDispatcher* dispatcher = _eventDispatcher;
  _eventDispatcher = nullptr;
  delete dispatcher;
  AutoreleasePool::getInstance()->clear();
}

bool Director::isInTransition() const { return dynamic_cast<TransitionScene*>(_runningScene) != nullptr; }

// Enters the first scene at once instead of at the next step. If a scene is running already, the
// request becomes an ordinary replacement.
void Director::runWithScene(Scene* scene) {
  if (!scene) {
    log("Director::runWithScene: null scene");
    return;
  }
  if (_runningScene || !_sceneStack.empty()) {
    log("Director::runWithScene: a scene is already running; replacing it");
    replaceScene(scene);
    return;
  }
  scene->retain();
  _sceneStack.push_back(scene);
  if (auto* t = dynamic_cast<TransitionScene*>(scene)) {
    _runningScene = t;
    t->start(nullptr);
  } else {
    _runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
  }
}

void Director::replaceScene(Scene* scene) {
  if (!scene) {
    log("Director::replaceScene: null scene");
    return;
  }
  // Retained before the old request is released, because both may be the same scene.
  scene->retain();
  // The last request before the next step wins; an earlier one is dropped unseen.
  if (_nextScene) _nextScene->release();
  _nextScene = scene;
  _pending = Pending::REPLACE;
}

void Director::pushScene(Scene* scene) {
  if (!scene) {
    log("Director::pushScene: null scene");
    return;
  }
  scene->retain();
  if (_nextScene) _nextScene->release();
  _nextScene = scene;
  _pending = Pending::PUSH;
}

// A pop also cancels a waiting replace or push, and a later replace or push overrides the pop.
void Director::popScene() {
  if (_nextScene) {
    _nextScene->release();
    _nextScene = nullptr;
  }
  _pending = Pending::POP;
}

void Director::setNotificationNode(Node* node) {
  if (node == _notificationNode) return;
  if (node) node->retain();
  if (_notificationNode) _notificationNode->release();
  _notificationNode = node;
}

Size Director::getWinSize() const { return _glView ? _glView->getDesignResolutionSize() : Size::ZERO; }
Size Director::getWinSizeInPixels() const { return _glView ? _glView->getFrameSize() : Size::ZERO; }
Size Director::getVisibleSize() const { return getWinSize(); }
Vec2 Director::getVisibleOrigin() const { return Vec2::ZERO; }

void Director::setOpenGLView(GLView* view) {
  if (view == _glView) return;
  if (view) view->retain();
  if (_glView) _glView->release();
  _glView = view;
}

void Director::end() {
  _ended = true;
  log("Director: end");
}

TextureCache* Director::getTextureCache() const { return TextureCache::getInstance(); }

void Director::exitScene(Scene* scene, bool cleanup) {
  scene->onExitTransitionDidStart();
  scene->onExit();
  if (cleanup) scene->cleanup();
}

// Puts the incoming scene into the transition's stack slot and makes it the running one. Pushing B
// over A through a transition T gives [A, T], then [A, B]; replacing A gives [T], then [B].
void Director::completeTransition() {
  auto* t = dynamic_cast<TransitionScene*>(_runningScene);
  if (!t) return;
  // Releasing the stack's reference below could otherwise free t before its cleanup().
  RefPtr<TransitionScene> keepTransition(t);
  Scene* in = t->getInScene();
  Scene* out = t->getOutScene();
  t->finish();
  // After a push the outgoing scene is still on the stack and may be entered again, so it must not
  // be cleaned up.
  bool outStacked = out && std::find(_sceneStack.begin(), _sceneStack.end(), out) != _sceneStack.end();
  if (out && !outStacked) out->cleanup();
  // The stack owns one reference per entry: in gains one as t's is given up.
  in->retain();
  auto slot = std::find(_sceneStack.begin(), _sceneStack.end(), static_cast<Scene*>(t));
  if (slot != _sceneStack.end()) {
    *slot = in;
    t->release();
  } else {
    _sceneStack.push_back(in);
  }
  _runningScene = in;
  t->cleanup();
}

// Exits the old scene here only when next is no transition. Otherwise start() is handed the old
// scene, and completeTransition() settles it later. The stack takes its own reference to next.
void Director::setNextScene(Scene* next, bool keepOldOnStack) {
  Scene* old = _runningScene;
  RefPtr<Scene> keepOld(old);  // alive until a transition takes it over
  auto* transition = dynamic_cast<TransitionScene*>(next);
  // A scene kept on the stack is exited without cleanup, since a pop enters it again.
  if (!transition && old) exitScene(old, !keepOldOnStack);
  next->retain();
  if (keepOldOnStack || _sceneStack.empty()) {
    _sceneStack.push_back(next);
  } else {
    Scene* replaced = _sceneStack.back();
    _sceneStack.back() = next;
    replaced->release();
  }
  _runningScene = next;
  if (transition) {
    // The transition holds the outgoing scene until it ends.
    transition->start(old);
  } else {
    next->onEnter();
    next->onEnterTransitionDidFinish();
  }
}

void Director::applyPendingScene() {
  if (_pending == Pending::NONE) return;
  if (isInTransition()) completeTransition();
  // Read after the transition is completed, so a request made by its hooks counts in this step.
  // Cleared before the switch, so a request made by the new scene's hooks waits for the next one.
  Pending pending = _pending;
  Scene* next = _nextScene;
  _pending = Pending::NONE;
  _nextScene = nullptr;
  switch (pending) {
    case Pending::REPLACE:
      setNextScene(next, false);
      next->release();
      break;
    case Pending::PUSH:
      setNextScene(next, true);
      next->release();
      break;
    case Pending::POP: {
      // The last scene is not popped: the director ends, and later steps return at once.
      if (_sceneStack.size() <= 1) {
        end();
        break;
      }
      Scene* top = _sceneStack.back();
      _sceneStack.pop_back();
      exitScene(top, true);
      top->release();
      _runningScene = _sceneStack.back();
      _runningScene->onEnter();
      _runningScene->onEnterTransitionDidFinish();
      break;
    }
    case Pending::NONE:
      break;
  }
}

// Order matters: functions queued for the main thread run first, so a scene they request is
// applied in this same step, before actions and scheduled updates. Pausing skips those updates and
// the transition's advance, while time, frame count, scene changes and the pool still proceed.
void Director::step(float dt) {
  if (!_animating || _ended) return;
  _deltaTime = dt;
  _totalTime += static_cast<double>(dt);
  ++_totalFrames;
  _scheduler->runFunctionsToBePerformedInMainThread();
  applyPendingScene();
  if (!_paused) {
    _scheduler->beginStep();
    _actionManager->update(dt);
    _scheduler->update(dt);
    if (auto* t = dynamic_cast<TransitionScene*>(_runningScene)) {
      t->advance(dt);
      if (t->isDone()) completeTransition();
    }
  }
  AutoreleasePool::getInstance()->clear();
}

}  // namespace engine
