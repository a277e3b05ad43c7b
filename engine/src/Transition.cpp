/*
 * Slides an incoming scene from a start offset to the origin while holding references to it and to
 * the outgoing scene. The expected order is initWithDuration, start, advance per frame, then
 * finish; the _started and _finished flags turn early or repeated calls into no-ops. Running out
 * of time only makes isDone true: advance does not call finish itself. The slide variants differ
 * in their startOffset.
 */
#include "engine/Transition.h"

#include <algorithm>

#include "CoreInternal.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace engine {

namespace {

template <typename T>
T* make(float duration, Scene* scene) {
  if (!scene) {
    log("Transition: null scene");
    return nullptr;
  }
  auto* t = new T();
  t->initWithDuration(duration, scene);
  t->autorelease();
  return t;
}

Size winSize() { return Director::getInstance()->getWinSize(); }

// The list owns nothing: initWithDuration adds a transition and its destructor must remove it.
std::vector<TransitionScene*>& transitions() {
  static std::vector<TransitionScene*> live;
  return live;
}

}  // namespace

namespace detail {
const std::vector<TransitionScene*>& liveTransitions() { return transitions(); }
}  // namespace detail

TransitionScene* TransitionScene::create(float duration, Scene* scene) { return make<TransitionScene>(duration, scene); }

TransitionScene::~TransitionScene() {
  // Leaves the live list before releasing the scenes, so code run by their destruction cannot find
  // this transition there.
  auto& live = transitions();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  detail::drawOrderChanged();
  if (_inScene) _inScene->release();
  if (_outScene) _outScene->release();
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
  Scene::init();
  // Negative and NaN durations both fail the comparison and become 0.
  _duration = duration > 0.0f ? duration : 0.0f;
  scene->retain();
  _inScene = scene;
  auto& live = transitions();
  if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
  detail::drawOrderChanged();
  return true;
}

std::string TransitionScene::getDescription() const {
  return detail::describeNode(this, "TransitionScene") + " duration=" + std::to_string(_duration);
}

// The small tolerance absorbs rounding in the summed frame times, so sixty steps of 1/60 still
// complete one second.
bool TransitionScene::isDone() const { return _elapsed + 1e-6 >= static_cast<double>(_duration); }

void TransitionScene::start(Scene* outScene) {
  if (_started) return;
  _started = true;
  // When the same scene comes in again, _outScene stays unset, so that scene gets no exit calls.
  if (outScene && outScene != _inScene) {
    outScene->retain();
    _outScene = outScene;
    detail::drawOrderChanged();
  }
  Node::onEnter();
  if (_outScene) _outScene->onExitTransitionDidStart();
  // Placed at its start offset before it enters, so the incoming scene never begins at the origin.
  apply(0.0f);
  _inScene->onEnter();
}

void TransitionScene::advance(float dt) {
  if (!_started || _finished) return;
  _elapsed += static_cast<double>(dt);
  // A zero duration takes the first branch, which also avoids dividing by zero.
  apply(isDone() || _duration <= 0.0f ? 1.0f : static_cast<float>(_elapsed / _duration));
}

void TransitionScene::apply(float t) {
  Vec2 from = startOffset();
  // Ease out: fast at first, settling into place; exactly (0, 0) at the end.
  float k = 1.0f - (1.0f - t) * (1.0f - t);
  _inScene->setPosition(t >= 1.0f ? Vec2::ZERO : from * (1.0f - k));
}

void TransitionScene::finish() {
  if (_finished || !_started) return;
  _finished = true;
  // Puts the scene at the origin even when finish comes before the time is up.
  apply(1.0f);
  if (_outScene) _outScene->onExit();
  _inScene->onEnterTransitionDidFinish();
  Node::onExit();
}

TransitionSlideInL* TransitionSlideInL::create(float duration, Scene* scene) {
  return make<TransitionSlideInL>(duration, scene);
}
Vec2 TransitionSlideInL::startOffset() const { return Vec2(-winSize().width, 0); }

TransitionSlideInR* TransitionSlideInR::create(float duration, Scene* scene) {
  return make<TransitionSlideInR>(duration, scene);
}
Vec2 TransitionSlideInR::startOffset() const { return Vec2(winSize().width, 0); }

TransitionSlideInT* TransitionSlideInT::create(float duration, Scene* scene) {
  return make<TransitionSlideInT>(duration, scene);
}
Vec2 TransitionSlideInT::startOffset() const { return Vec2(0, winSize().height); }

TransitionSlideInB* TransitionSlideInB::create(float duration, Scene* scene) {
  return make<TransitionSlideInB>(duration, scene);
}
Vec2 TransitionSlideInB::startOffset() const { return Vec2(0, -winSize().height); }

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B&) {
  return make<TransitionFade>(duration, scene);
}

}  // namespace engine
