/*
 * Builds the mode scene and routes its three exits. A touch on a panel or a press of the back item
 * stores an action code in MenuTag, plays a pulse and schedules goToLevel, which creates the
 * matching scene and slides to it. The back key skips that path and goes to the hub at once.
 * Building the scene also changes the shared strUserId, so each new instance gives the player a
 * newly drawn id.
 */
#include "LevelScreen.h"

#include <string>

#include "DemoClass.h"
#include "GameGlobals.h"
#include "LevelOptionSelection.h"
#include "SceneTargets.h"

using namespace engine;

namespace {
const char* const kPanelPicture = "LevelBG.png";
const char* const kTouchKey = "setTouche";
}  // namespace

Scene* LevelScreen::createScene() {
  LevelScreen* layer = create();
  if (!layer) {
    log("LevelScreen: the mode scene could not be built");
    return nullptr;
  }
  return shell::sceneWithLayer(layer);
}

LevelScreen* LevelScreen::create() { return shell::initOrRelease(new LevelScreen()); }

LevelScreen::LevelScreen() : _frame(this) {}

bool LevelScreen::init() {
  if (!LayerColor::initWithColor(Color4B(255, 255, 255, 255))) return false;

  // One fresh suffix per visit, on the social id kept apart, so the name never grows.
  strUserId = strSocialUserId + std::to_string(engine::random(1, 999));

  DemoClass::Show_Admob_Intertitial();
  setTouchEnabled(true);

  _background = shell::addBackground(this);
  const float s = shell::averageScale();
  const float rx = shell::widthRatio();

  // One table drives three passes: panels, captions, slides. The codes index _panels and _labels
  // directly, so the computer panel sits in slot 1 and the online panel in slot 3, while slots 0
  // and 2 stay null.
  const struct {
    int code;
    const char* text;
    float y;
  } panels[] = {{kComputer, "Play With Computer", 742.0f}, {kOnline, "Play Online", 412.0f}};
  for (const auto& entry : panels) {
    Sprite* panel = Sprite::create(kPanelPicture);
    // A panel that cannot be created leaves its slot null, and the scene is still built with the
    // rest.
    if (!panel) continue;
    panel->setScale(s);
    addChild(panel);
    _panels[entry.code] = panel;
  }
  for (const auto& entry : panels) {
    Sprite* panel = _panels[entry.code];
    if (!panel) continue;
    Label* label = Label::createWithTTF(entry.text, shell::kMenuFont, 40);
    if (label) {
      label->setTextColor(Color4B(96, 56, 19, 255));
      // Scale 1 is enough, because the caption is a child and follows the panel's own scale.
      label->setScale(1.0f);
      const Size size = panel->getContentSize();
      label->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
      panel->addChild(label);
      _labels[entry.code] = label;
    }
  }
  for (const auto& entry : panels) shell::runEntrySlide(_panels[entry.code], 384.0f, entry.y);

  _backItem = MenuItemImage::create("LevelButton.png", "LevelButton.png", [this](Ref* sender) { menuLevel(sender); });
  if (_backItem) {
    _backItem->setScale(rx);
    // The tag plays no part in the choice: menuLevel ignores its sender and stores kBack.
    _backItem->setTag(3);
    _backMenu = Menu::create(_backItem, nullptr);
    _backMenu->setPosition(shell::designPoint(110.0f, 160.0f));
    addChild(_backMenu);
  }

  // Superseded by the caller's own replacement in this same frame: the mode scene shows.
  if (TotalLife == 0) shell::requestHubWithoutTransition();

  _frame.installKeyListener([this](EventKeyboard::KeyCode code, Event* event) { onKeyReleased(code, event); });
  return true;
}

void LevelScreen::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  // Both panels must have ended their slides (and any pulse).
  for (int code : {kComputer, kOnline}) {
    if (_panels[code] && !shell::isIdle(_panels[code])) return;
  }
  const Vec2 location = touches[0]->getLocation();
  // The first panel hit wins, and the return keeps one touch from scheduling two navigations. A
  // touch outside both leaves input on.
  for (int code : {kComputer, kOnline}) {
    if (!shell::hits(_panels[code], location)) continue;
    shell::playTapSound();
    setTouchEnabled(false);
    MenuTag = code;
    shell::runPressPulse(_panels[code], shell::averageScale());
    _frame.scheduleNavigation([this]() { goToLevel(shell::kNavigationDelay); });
    return;
  }
}

void LevelScreen::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || !_dragged) return;
  _dragged->setPosition(touches[0]->getLocation());
}

void LevelScreen::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
  _dragged = nullptr;
  if (touches.empty()) return;
  const Vec2 location = touches[0]->getLocation();
  log("touch ended at %f, %f", location.x, location.y);
}

// Touches and the back item go off before the delay starts, so neither a panel nor a second press
// can replace MenuTag while goToLevel is pending.
void LevelScreen::menuLevel(Ref*) {
  setTouchEnabled(false);
  shell::playTapSound();
  if (_backItem) _backItem->setEnabled(false);
  MenuTag = kBack;
  shell::runPressPulse(_backItem, shell::widthRatio());
  _frame.scheduleNavigation([this]() { goToLevel(shell::kNavigationDelay); });
}

// Reads the code stored by the touch or the back item; the argument is ignored. Any other value,
// such as the initial 0, leaves the scene in place.
void LevelScreen::goToLevel(float) {
  switch (MenuTag) {
    case kComputer:
      _frame.leaveTo(LevelOptionSelection::createScene(1), shell::Slide::FromBottom);
      break;
    case kBack:
      _frame.leaveTo(shell::createHubScene(), shell::Slide::FromTop);
      break;
    case kOnline:
      _frame.leaveTo(shell::createOnlineMenuScene(), shell::Slide::FromBottom);
      break;
    default:
      break;
  }
}

// Needs no pulse, so it leaves without MenuTag or the navigation delay.
void LevelScreen::onKeyReleased(EventKeyboard::KeyCode code, Event*) {
  if (!_frame.isBackKeyRelease(code)) return;
  _frame.leaveTo(shell::createHubScene(), shell::Slide::FromTop);
}

// Drops an earlier timer under the same key, so one is pending at most and the time runs from the
// latest call.
void LevelScreen::setToucheOff(float t) {
  unschedule(kTouchKey);
  scheduleOnce([this](float dt) { setTouche(dt); }, t, kTouchKey);
}

// Zero turns touches off; any other value, as a timer's elapsed time normally is, turns them on.
void LevelScreen::setTouche(float dt) { setTouchEnabled(dt != 0.0f); }
