#pragma once
// The frame every menu and game scene follows: the 768 x 1024 design frame and its
// ratios, the entry slide, hit tests on idle buttons, the press pulse, the 0.4 s delayed
// navigation, the 0.5 s slides between scenes, the back key and both forms of the lives
// guard. Main thread only.
//
// A scene layer keeps one SceneFrame member bound to itself. Every scene change of the
// layer goes through SceneFrame::leaveTo, which cancels a navigation still pending and
// marks the scene as left; a scene that has left runs no further navigation and ignores
// the back key, so one press or key can never lead to two scene changes.

#include <functional>

#include "engine/engine.h"

namespace shell {

// ---- Creation -------------------------------------------------------------------------

// The second step of a scene or layer's static create(): takes a node just made with new
// (nullptr passes through), runs its init() and hands it to the autorelease pool, or
// releases it and returns nullptr when init() fails.
template <typename T>
T* initOrRelease(T* node) {
  if (!node) return nullptr;
  if (!node->init()) {
    node->release();
    return nullptr;
  }
  node->autorelease();
  return node;
}

// A new scene holding layer as its only child; for a nullptr layer, an empty scene.
engine::Scene* sceneWithLayer(engine::Node* layer);

// ---- Design frame ---------------------------------------------------------------------

constexpr float kDesignWidth = 768.0f;
constexpr float kDesignHeight = 1024.0f;

// Window width / 768, window height / 1024 and their mean, from the window size now.
float widthRatio();
float heightRatio();
float averageScale();
// A design point placed in window coordinates.
engine::Vec2 designPoint(float x, float y);

// ---- Look and feel --------------------------------------------------------------------

extern const char* const kMenuFont;  // "fonts/Marker Felt.ttf"
extern const char* const kTapSound;  // "button_tap.mp3"
extern const char* const kBackgroundPicture;  // "main-screen-bg.png"

// Plays a sound effect with no loop, pitch 1, pan 0, gain 1.
void playEffect(const char* file);
// Plays the tap sound every button makes.
void playTapSound();

// The full-screen background picture centred at (384, 512), scaled by the width ratio
// horizontally and the height ratio vertically, opacity 255, added to parent. nullptr
// when the picture is missing.
engine::Sprite* addBackground(engine::Node* parent, const char* file = kBackgroundPicture);

// ---- Entry slide, hit tests, press pulse ----------------------------------------------

constexpr float kEntryStartX = -616.0f;
constexpr float kEntrySlideSeconds = 1.0f;
constexpr float kPulseFactor = 1.2f;
constexpr float kPulseStepSeconds = 0.2f;

// Places node at design (-616, y) and runs an ease-back-in-out move of 1.0 s to design (x, y).
void runEntrySlide(engine::Node* node, float x, float y);
// Scales node to 1.2 x restScale over 0.2 s, then back to restScale over 0.2 s.
void runPressPulse(engine::Node* node, float restScale);
// The node runs no action (its entry slide and any pulse have ended).
bool isIdle(engine::Node* node);
// The node's bounding box holds the location (false for nullptr).
bool hits(engine::Node* node, const engine::Vec2& location);
// hits() and isIdle(): a picture button counts as pressed only while it is idle.
bool hitsIdle(engine::Node* node, const engine::Vec2& location);

// ---- Scene changes --------------------------------------------------------------------

constexpr float kNavigationDelay = 0.4f;
constexpr float kSlideSeconds = 0.5f;
constexpr int kBackKeyCode = 6;

enum class Slide {
  None,        // replace at once, no transition
  FromBottom,  // going forward: the new scene slides in from the bottom over 0.5 s
  FromTop,     // going back: the new scene slides in from the top over 0.5 s
};

// Asks the engine to replace the running scene with scene (nothing for nullptr). The
// last request of a frame wins.
void replaceScene(engine::Scene* scene, Slide slide);

class SceneFrame {
 public:
  explicit SceneFrame(engine::Node* owner) : _owner(owner) {}
  SceneFrame(const SceneFrame&) = delete;
  SceneFrame& operator=(const SceneFrame&) = delete;

  // Runs goToLevel once, 0.4 s from now, on the owner's schedule, unless the scene has
  // left by then. A second call replaces a pending navigation.
  void scheduleNavigation(std::function<void()> goToLevel);
  void cancelNavigation();
  bool isNavigationPending() const;

  // Replaces the running scene with scene through the slide. A pending navigation is
  // cancelled first and the scene counts as left from then on. Returns false, and changes
  // nothing, when the scene has left already or scene is nullptr (a target that is not
  // available).
  bool leaveTo(engine::Scene* scene, Slide slide);
  bool hasLeft() const { return _left; }

  // Registers a keyboard listener at scene-graph priority for the owner whose key-released
  // callback is handler. Installed last by the creation hook.
  void installKeyListener(std::function<void(engine::EventKeyboard::KeyCode, engine::Event*)> handler);
  // The start of every key-release handler: logs "Key with keycode %d released" and
  // tells whether the key is the back key of a scene that has not left yet.
  bool isBackKeyRelease(engine::EventKeyboard::KeyCode code) const;

  // The leave form of the lives guard, first step of goToLevel: when it fires, leaves for
  // a new hub from the top and returns true (the action code is then not acted on).
  bool runLeaveGuard();

 private:
  engine::Node* _owner;
  bool _left = false;
  bool _pending = false;
};

// ---- Lives guard ----------------------------------------------------------------------

// Entry form condition: (TotalLife 0, not a guest, not signed in) or (a guest without a
// guest life).
bool entryGuardFires();
// Leave form condition: (TotalLife 0, signed in, not a guest) or (a guest without a guest
// life).
bool leaveGuardFires();
// The entry form, run while a scene is created: when it fires, asks for a new hub with no
// transition. The creating caller's own replacement in the same frame supersedes it, so
// the scene being created is shown all the same.
void runEntryGuard();
// The request of the entry form (and of the mode scene's zero-lives test): a new hub with
// no transition.
void requestHubWithoutTransition();

}  // namespace shell
