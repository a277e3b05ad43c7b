#pragma once
// The headless driver for tests and the runner: starts the engine in a given folder,
// steps frames of virtual time, injects touches, keys and typing, finds nodes, and tears
// every engine singleton down again. Main thread only.
//
// Touch points are design (window) coordinates, origin bottom-left.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Geometry.h"

namespace engine {

class Label;
class Node;

struct HeadlessOptions {
  // The device's screen (the GL view's frame size).
  float windowWidth = 768.0f;
  float windowHeight = 1024.0f;
  // The writable folder (created when missing) and the resource folder (the first search
  // path), a relative one taken from the current folder; empty keeps FileUtils' own.
  std::string writablePath;
  std::string resourcePath;
  uint32_t seed = 1;
  float framesPerSecond = 60.0f;
  // The start-up hook, normally engine_app_startup; nullptr starts without an application
  // (engine-only tests).
  std::function<void()> startup;
  // Create a GL view for the screen before launching (as the device does).
  bool createGLView = true;
  // Echo log lines to standard output.
  bool echoLog = false;
};

class Headless {
 public:
  using Options = HeadlessOptions;
  // Called after every step with the frame number and the virtual time.
  using FrameObserver = std::function<void(unsigned int frame, double time)>;

  // Sets up folders, seed and the view, runs the start-up hook and the launch callback.
  // False (logged) when already started or the launch callback returns false.
  static bool start(const Options& options);
  static bool isStarted();
  // Tears down the application, director, scenes, scheduler, dispatcher, caches, user
  // defaults and the autorelease pool so the next start begins clean.
  static void shutdown();

  static void step(float dt);
  // One frame of 1 / framesPerSecond.
  static void stepFrame();
  // Whole frames of 1 / framesPerSecond, then one shorter frame for any remainder.
  static void advance(double seconds);
  static float frameInterval();

  // Down, one frame, up, at the same point.
  static void tap(const Vec2& point);
  static void touchDown(const Vec2& point, int id = 0);
  static void touchMove(const Vec2& point, int id = 0);
  static void touchUp(const Vec2& point, int id = 0);
  static void touchCancel(int id = 0);

  // Key pressed then released.
  static void pressKey(EventKeyboard::KeyCode key);
  static void pressBack() { pressKey(EventKeyboard::KeyCode::KEY_BACK); }
  static void keyPress(EventKeyboard::KeyCode key);
  static void keyRelease(EventKeyboard::KeyCode key);

  // Types into the attached text field ("\b" deletes backward); false when none is attached.
  static bool typeText(const std::string& text);

  static void enterBackground();
  static void enterForeground();
  // True once Director::end() was called.
  static bool hasEnded();

  // Searches the running scene (the incoming one during a transition), then the
  // notification node, depth first in draw order.
  static Node* findNodeByName(const std::string& name);
  // A visible Label whose text equals the text.
  static Label* findLabelWithText(const std::string& text);
  // All labels in the running scene and the notification node.
  static std::vector<Label*> allLabels();
  // A text dump of the subtree (the running scene and the notification node when null).
  static std::string describe(Node* node = nullptr);
  // The world-space centre of a node's content.
  static Vec2 centerOf(Node* node);

  static void setFrameObserver(const FrameObserver& observer);

  // Message boxes shown since start or the last clearMessageBoxes() ("title: message").
  static const std::vector<std::string>& messageBoxes();
  static void recordMessageBox(const std::string& line);
  // A reader that has taken what it needs empties the record, which would grow all session long.
  static void clearMessageBoxes();
};

}  // namespace engine
