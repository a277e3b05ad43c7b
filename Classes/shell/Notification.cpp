/*
 * Shows queued messages one at a time in a single reusable box. show() appends a message and
 * starts it if nothing else is waiting; showNext() builds the label, sizes and places the box, and
 * runs the fade sequence. That sequence ends in endCurrent(), which removes the front message and
 * either starts the next one or hides the box. The message on screen stays at the front of the
 * queue until then, so an empty queue means the box is idle.
 */
#include "Notification.h"

#include <algorithm>
#include <utility>

#include "SceneFrame.h"

namespace {

const char* const kBoxPicture = "info-box.png";
const char* const kFont = "fonts/arial.ttf";
constexpr float kFontSize = 40.0f;
constexpr float kLabelWidth = 600.0f;
constexpr float kMinBoxHeight = 120.0f;
constexpr float kMinGuestBoxHeight = 220.0f;

}  // namespace

const char* const Notification::kGuestDailyMessage =
    "Thanks for plaing tessaroo. \nyour todays life is over, \nTo play more login with facebook.";

Notification* Notification::_instance = nullptr;

Notification* Notification::getInstance() {
  if (!_instance) {
    Notification* box = new Notification();
    if (!box->initBox()) {
      engine::log("Notification: the message box could not be built");
    }
    // Stored even if the picture failed to load, so callers get an object in every case and the
    // build is not tried again on each call.
    _instance = box;
  }
  return _instance;
}

void Notification::destroyInstance() {
  if (!_instance) return;
  Notification* box = _instance;
  // Cleared first, so the next getInstance() builds a new box. The actions are then stopped
  // because their last step calls back into this object, and the box is detached from the director
  // before its own reference is released.
  _instance = nullptr;
  box->stopAllActions();
  engine::Director* director = engine::Director::peekInstance();
  if (director && director->getNotificationNode() == box) director->setNotificationNode(nullptr);
  box->release();
}

Notification::~Notification() = default;

bool Notification::initBox() {
  const bool built = initWithFile(kBoxPicture);
  setColor(engine::Color3B(0, 255, 0));
  // The box never enters a scene; its fades must play all the same.
  setRunning(true);
  if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView()) {
    _designSize = view->getDesignResolutionSize();
  }
  _label = nullptr;
  setVisible(false);
  return built;
}

void Notification::show(const std::string& text, float duration, engine::Vec2 position, NotificationAnchor anchor) {
  NotificationMessage message;
  message.text = text;
  message.duration = duration;
  message.position = position;
  message.anchor = anchor;
  _queue.push_back(std::move(message));
  ++_totalQueued;
  // A size of one means the queue was empty before, so no sequence is running. With more entries,
  // endCurrent() will reach this message in its turn.
  if (_queue.size() == 1) showNext();
}

void Notification::showNext() {
  if (_queue.empty()) return;
  const NotificationMessage& message = _queue.front();
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const float rx = shell::widthRatio();
  const float ry = shell::heightRatio();
  const float s = shell::averageScale();

  setVisible(true);

  _label = engine::Label::createWithTTF(message.text, kFont, kFontSize * s);
  if (!_label) {
    // Without a label there is nothing to show; keep the queue moving.
    endCurrent();
    return;
  }
  _label->setContentSize(engine::Size(kLabelWidth * rx, 0.0f));
  _label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
  addChild(_label);

  const engine::Size labelSize = _label->getContentSize();
  // Compares the characters, not the pointers, so the hub's own copy of this text gets the taller
  // box too. If the wording changes in only one place, the hub's message falls back to the smaller
  // minimum.
  const float floor = message.text == kGuestDailyMessage ? kMinGuestBoxHeight : kMinBoxHeight;
  const float h0 = std::max(labelSize.height + 20.0f, floor);
  // In a 768 by 1024 window, a label 60 high gives max(80, 120) = 120, so the box is 748 wide and
  // 120 high.
  setContentSize(engine::Size(win.width * 728.0f / 768.0f + 20.0f, h0 * win.height / 1024.0f));
  const engine::Size box = getContentSize();
  _label->setPosition(engine::Vec2(box.width / 2.0f, box.height / 2.0f));

  float ox = 0.0f;
  float oy = 0.0f;
  switch (message.anchor) {
    case NotificationAnchorTop:
      setAnchorPoint(engine::Vec2(0.5f, 1.0f));
      // With the same 120 high box and ratios of 1, oy is 512 - 60 = 452, and the top edge lands
      // at 512 + 452 - 50 = 914, before the message's own offset.
      oy = win.height * 512.0f / 1024.0f - box.height / 2.0f;
      break;
    case NotificationAnchorCenter:
      setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      break;
    case NotificationAnchorLeft:
      setAnchorPoint(engine::Vec2(0.0f, 0.5f));
      ox = labelSize.width / 2.0f;
      break;
    case NotificationAnchorRight:
      setAnchorPoint(engine::Vec2(1.0f, 0.5f));
      ox = -(labelSize.width / 2.0f);
      break;
  }
  setPosition(engine::Vec2(384.0f * rx + message.position.x + ox,
                           512.0f * ry + oy + message.position.y - win.height * 50.0f / 1024.0f));

  // A negative duration counts as zero, leaving just the two fades; the default of 2 seconds takes
  // 2.4 in total.
  const float stay = std::max(0.0f, message.duration);
  runAction(engine::Sequence::create(engine::FadeTo::create(kFadeSeconds, 255), engine::DelayTime::create(stay),
                                     engine::FadeOut::create(kFadeSeconds),
                                     engine::CallFunc::create([this]() { endCurrent(); }), nullptr));
}

void Notification::endCurrent() {
  if (_label) {
    _label->removeFromParentAndCleanup(true);
    // Reset along with the removal, so that setOpacity() does not reach a label that is gone.
    _label = nullptr;
  }
  if (!_queue.empty()) _queue.pop_front();
  if (!_queue.empty()) {
    showNext();
  } else {
    setVisible(false);
  }
}

void Notification::setOpacity(uint8_t opacity) {
  engine::Scale9Sprite::setOpacity(opacity);
  if (_label) _label->setOpacity(opacity);
}
