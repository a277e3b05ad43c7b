#pragma once
// The application: the game derives its delegate from Application (constructing it
// registers it as the one instance) and the engine calls its life-cycle callbacks.
// Headless::start runs the start-up hook (which creates the delegate with new), then
// initGLContextAttrs and applicationDidFinishLaunching; Headless::shutdown deletes the
// registered delegate. Main thread only.

#include <string>

#include "engine/GLView.h"

namespace engine {

class Application {
 public:
  enum class Platform { OS_LINUX, OS_ANDROID };

  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The registered delegate, or nullptr.
  static Application* getInstance();

  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
  // Called before launching; the delegate sets the attributes with GLView::setGLContextAttrs.
  virtual void initGLContextAttrs() {}

  Platform getTargetPlatform() const { return Platform::OS_ANDROID; }
};

// Shows a message box: headless, it is logged and recorded (Headless::messageBoxes()).
void messageBox(const std::string& message, const std::string& title);

}  // namespace engine

// The game's start-up hook: creates the application delegate. Defined by the game (or by
// the runner's demonstration); the engine itself calls it only through
// Headless::Options::startup, so the engine library links without it.
void engine_app_startup();
