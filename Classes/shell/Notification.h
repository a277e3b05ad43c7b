#pragma once
// The on-screen message queue: short messages shown one after another in a green box
// above every scene. The launch installs the one instance as the engine's notification
// node, which the engine steps and draws after the running scene and keeps across scene
// changes. Each message fades in over 0.2 s, stays for its duration, fades out over 0.2 s,
// and the next one follows. Main thread only.

#include <list>
#include <string>

#include "engine/engine.h"

enum NotificationAnchor {
  NotificationAnchorTop = 0,     // box anchored at its top centre, near the top of the screen
  NotificationAnchorCenter = 1,  // anchored at its centre
  NotificationAnchorLeft = 2,    // anchored at its left centre
  NotificationAnchorRight = 3,   // anchored at its right centre
};

struct NotificationMessage {
  std::string text;
  float duration = 0.0f;    // seconds at full opacity
  engine::Vec2 position;    // offset in window units added to the message's place
  NotificationAnchor anchor = NotificationAnchorTop;
};

class Notification : public engine::Scale9Sprite {
 public:
  // The guest's daily message, which gets a taller box.
  static const char* const kGuestDailyMessage;
  static constexpr float kFadeSeconds = 0.2f;

  // The one instance, created on the first call; never released while the process runs.
  static Notification* getInstance();
  // Drops the instance (an engine restart in tests and the runner stands for a new process).
  static void destroyInstance();

  // Queues a copy of the message; shows it at once when it is the only one queued.
  void show(const std::string& text, float duration = 2.0f, engine::Vec2 position = engine::Vec2(0.0f, 0.0f),
            NotificationAnchor anchor = NotificationAnchorTop);
  // Puts the front message on screen.
  void showNext();

  // Sets the box's opacity and that of the label on screen, so fades act on both.
  void setOpacity(uint8_t opacity) override;

  // For tests and the runner: the messages waiting, front first (the one on screen).
  const std::list<NotificationMessage>& queue() const { return _queue; }
  // Messages queued since the instance was created (the runner's trace reports new ones).
  unsigned long totalQueued() const { return _totalQueued; }
  // The label of the message on screen, nullptr when none is shown.
  engine::Label* currentLabel() const { return _label; }

  ~Notification() override;

 private:
  Notification() = default;
  bool initBox();
  void endCurrent();

  std::list<NotificationMessage> _queue;
  engine::Label* _label = nullptr;
  engine::Size _designSize;
  unsigned long _totalQueued = 0;

  static Notification* _instance;
};
