// The headless driver: start-up, frames, injected input and lookups for tests and the runner.
#include "engine/Headless.h"

#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "CoreInternal.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/HttpClient.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/TextField.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"

namespace engine {

namespace {

// One record per process, shared by the static methods through state(). A new field must also be
// reset in shutdown, or its value leaks into the next start.
struct State {
  bool started = false;
  HeadlessOptions options;
  std::map<int, Touch*> touches;  // retained while down
  Headless::FrameObserver observer;
  std::vector<std::string> messageBoxes;
};

State& state() {
  static State s;
  return s;
}

// The event lives on this stack frame, so a listener must not keep a pointer to it after the
// dispatch.
void dispatchTouch(Touch* touch, EventTouch::EventCode code) {
  EventTouch event;
  event.setEventCode(code);
  event.setTouches({touch});
  Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

// The scene a player sees: the incoming one during a transition.
Scene* shownScene() {
  Director* d = Director::peekInstance();
  if (!d) return nullptr;
  Scene* s = d->getRunningScene();
  if (auto* t = dynamic_cast<TransitionScene*>(s)) return t->getInScene();
  return s;
}

// The scene comes before the notification node, and that order decides which match the lookups
// return first. The list stays empty when there is no director.
void roots(std::vector<Node*>* out) {
  if (Scene* s = shownScene()) out->push_back(s);
  if (Director* d = Director::peekInstance()) {
    if (d->getNotificationNode()) out->push_back(d->getNotificationNode());
  }
}

// Visits a parent before its children, and collects hidden labels too.
void collectLabels(Node* node, std::vector<Label*>* out) {
  if (auto* l = dynamic_cast<Label*>(node)) out->push_back(l);
  for (Node* child : node->getSortedChildren()) collectLabels(child, out);
}

void describeInto(Node* node, int depth, std::ostringstream& out) {
  out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << node->getDescription() << "\n";
  // A transition prints its two scenes, outgoing first, in place of its own children.
  if (auto* t = dynamic_cast<TransitionScene*>(node)) {
    if (t->getOutScene()) describeInto(t->getOutScene(), depth + 1, out);
    if (t->getInScene()) describeInto(t->getInScene(), depth + 1, out);
    return;
  }
  for (Node* child : node->getSortedChildren()) describeInto(child, depth + 1, out);
}

}  // namespace

// Applies the options in order of need: the screen size has to be set before GLView::create reads
// it, and the file and random settings before the application launches. Returns false when already
// started or when applicationDidFinishLaunching fails. In the second case started stays true, so
// shutdown must come before another start.
bool Headless::start(const Options& options) {
  State& s = state();
  if (s.started) {
    log("Headless::start: already started");
    return false;
  }
  s.options = options;
  // Only the stored copy is corrected, so the rate must be read from s.options: 0 becomes 60, an
  // interval of about 0.0167 s.
  if (s.options.framesPerSecond <= 0.0f) s.options.framesPerSecond = 60.0f;
  Log::setEcho(options.echoLog);
  FileUtils* files = FileUtils::getInstance();
  // Made absolute and created by FileUtils: a relative path is taken from the current folder.
  if (!options.writablePath.empty()) files->setWritablePath(options.writablePath);
  if (!options.resourcePath.empty()) files->setSearchPaths({options.resourcePath});
  Random::seed(options.seed);
  detail::setScreenSize(Size(options.windowWidth, options.windowHeight));

  Director* director = Director::getInstance();
  director->setAnimationInterval(1.0 / s.options.framesPerSecond);
  if (options.createGLView) director->setOpenGLView(GLView::create("headless"));
  // Set before the callbacks run, so a nested call to start is refused.
  s.started = true;

  // Runs ahead of the lookup below, so an Application created by startup is found and launched.
  if (options.startup) options.startup();
  if (Application* app = Application::getInstance()) {
    app->initGLContextAttrs();
    if (!app->applicationDidFinishLaunching()) {
      log("Headless::start: the application did not finish launching");
      return false;
    }
  }
  return true;
}

bool Headless::isStarted() { return state().started; }

// Returns the process to a state from which start can run again. Touches still held are released
// without an ENDED or CANCELLED event, so listeners hear nothing of them.
void Headless::shutdown() {
  State& s = state();
  for (auto& [id, touch] : s.touches) touch->release();
  s.touches.clear();
  if (TextField* f = TextField::getAttachedField()) f->detachWithIME();
  // The HTTP worker must stop before the director (its completions go to the scheduler).
  HttpClient::destroyInstance();
  delete Application::getInstance();
  Director::destroyInstance();
  TextureCache::destroyInstance();
  AudioEngine::destroyInstance();
  UserDefault::destroyInstance();
  FileUtils::destroyInstance();
  // Cleared after the singletons are gone, so that objects autoreleased during their destruction
  // are let go as well.
  AutoreleasePool::getInstance()->clear();
  s.observer = nullptr;
  s.messageBoxes.clear();
  s.options = HeadlessOptions();
  s.started = false;
}

// The observer is called after the director has stepped, so the totals it receives are read at the
// end of the frame.
void Headless::step(float dt) {
  Director::getInstance()->step(dt);
  if (state().observer) {
    Director* d = Director::getInstance();
    state().observer(d->getTotalFrames(), d->getTotalTime());
  }
}

// Checks the rate again because start corrects it only in the options it stores, and this can be
// called before start.
float Headless::frameInterval() {
  float fps = state().options.framesPerSecond;
  return 1.0f / (fps > 0.0f ? fps : 60.0f);
}

void Headless::stepFrame() { step(frameInterval()); }

// Runs whole frames, then one shorter step for the remainder: at 60 frames per second, 0.04 s is 2
// frames and a step of about 0.0067 s. The small term inside floor absorbs rounding, as 0.05 s
// comes out at about 2.9999998 frames and must count as 3. Zero or negative time does nothing.
void Headless::advance(double seconds) {
  if (seconds <= 0.0) return;
  const double fps = 1.0 / static_cast<double>(frameInterval());
  const auto frames = static_cast<long>(std::floor(seconds * fps + 1e-6));
  for (long i = 0; i < frames; ++i) stepFrame();
  double rest = seconds - static_cast<double>(frames) / fps;
  if (rest > 1e-6) step(static_cast<float>(rest));
}

// Puts one frame between down and up, so per-frame code runs while the touch is held. No frame
// follows the release; the caller steps again if the outcome needs one.
void Headless::tap(const Vec2& point) {
  touchDown(point);
  stepFrame();
  touchUp(point);
}

// A second down with an id still held first ends the old touch, at the new point, so an id maps to
// one Touch. The map owns the reference from new until touchUp, touchCancel or shutdown releases
// it.
void Headless::touchDown(const Vec2& point, int id) {
  State& s = state();
  if (s.touches.count(id)) touchUp(point, id);
  auto* touch = new Touch();
  touch->setTouchInfo(id, point.x, point.y);
  s.touches[id] = touch;
  dispatchTouch(touch, EventTouch::EventCode::BEGAN);
}

// An id that is not down is ignored, here and in touchUp and touchCancel.
void Headless::touchMove(const Vec2& point, int id) {
  auto it = state().touches.find(id);
  if (it == state().touches.end()) return;
  it->second->moveTo(point.x, point.y);
  dispatchTouch(it->second, EventTouch::EventCode::MOVED);
}

void Headless::touchUp(const Vec2& point, int id) {
  auto it = state().touches.find(id);
  if (it == state().touches.end()) return;
  Touch* touch = it->second;
  // Taken out of the map before the dispatch, so a listener that begins a touch with the same id
  // finds the slot free. The local pointer carries the reference until the release below.
  state().touches.erase(it);
  touch->moveTo(point.x, point.y);
  dispatchTouch(touch, EventTouch::EventCode::ENDED);
  touch->release();
}

// Does not move the touch, so listeners see the last position it was given.
void Headless::touchCancel(int id) {
  auto it = state().touches.find(id);
  if (it == state().touches.end()) return;
  Touch* touch = it->second;
  state().touches.erase(it);
  dispatchTouch(touch, EventTouch::EventCode::CANCELLED);
  touch->release();
}

void Headless::keyPress(EventKeyboard::KeyCode key) {
  EventKeyboard event(key, true);
  Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void Headless::keyRelease(EventKeyboard::KeyCode key) {
  EventKeyboard event(key, false);
  Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

// Both events go out with no frame between them, unlike tap.
void Headless::pressKey(EventKeyboard::KeyCode key) {
  keyPress(key);
  keyRelease(key);
}

// Sends the text in runs, split at each backspace: "ab\bc" inserts "ab", deletes backward once,
// then inserts "c". Runs keep multi-byte UTF-8 characters whole, since a backspace byte cannot
// occur inside one.
bool Headless::typeText(const std::string& text) {
  TextField* field = TextField::getAttachedField();
  if (!field) {
    log("Headless::typeText: no text field is attached");
    return false;
  }
  // Holds the field for the whole loop, in case an edit handler drops the last other reference.
  RefPtr<TextField> keep(field);
  std::string run;
  for (char c : text) {
    if (c == '\b') {
      if (!run.empty()) field->insertText(run);
      run.clear();
      field->deleteBackward();
    } else {
      run += c;
    }
  }
  if (!run.empty()) field->insertText(run);
  return true;
}

void Headless::enterBackground() {
  if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void Headless::enterForeground() {
  if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

// False when there is no director, so this can be polled before start and after shutdown.
bool Headless::hasEnded() {
  Director* d = Director::peekInstance();
  return d && d->hasEnded();
}

Node* Headless::findNodeByName(const std::string& name) {
  std::vector<Node*> r;
  roots(&r);
  for (Node* root : r) {
    if (Node* n = root->findDescendantByName(name)) return n;
  }
  return nullptr;
}

// Needs an exact match on a label visible in the tree. When several qualify, the first in
// allLabels order wins.
Label* Headless::findLabelWithText(const std::string& text) {
  for (Label* l : allLabels()) {
    if (l->getString() == text && l->isVisibleInTree()) return l;
  }
  return nullptr;
}

std::vector<Label*> Headless::allLabels() {
  std::vector<Node*> r;
  roots(&r);
  std::vector<Label*> labels;
  for (Node* root : r) collectLabels(root, &labels);
  return labels;
}

// With a node, prints just that subtree. With null, it starts from the running scene itself, not
// shownScene, so both scenes of a transition appear.
std::string Headless::describe(Node* node) {
  std::ostringstream out;
  if (node) {
    describeInto(node, 0, out);
    return out.str();
  }
  Director* d = Director::peekInstance();
  if (!d) return "";
  if (d->getRunningScene()) describeInto(d->getRunningScene(), 0, out);
  if (d->getNotificationNode()) {
    out << "notification:\n";
    describeInto(d->getNotificationNode(), 1, out);
  }
  return out.str();
}

// A content size of 100 by 40 gives the local point (50, 20), which is then taken to world space.
// Null gives Vec2::ZERO, which a caller cannot tell from a real centre at the origin.
Vec2 Headless::centerOf(Node* node) {
  if (!node) return Vec2::ZERO;
  Size s = node->getContentSize();
  return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

void Headless::setFrameObserver(const FrameObserver& observer) { state().observer = observer; }

// The reference is to the live list: later records appear in it, and clearMessageBoxes or shutdown
// empties it.
const std::vector<std::string>& Headless::messageBoxes() { return state().messageBoxes; }

void Headless::recordMessageBox(const std::string& line) { state().messageBoxes.push_back(line); }

void Headless::clearMessageBoxes() { state().messageBoxes.clear(); }

}  // namespace engine
