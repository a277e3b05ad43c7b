/*
 * Builds the title layer and turns touches on it into animation, sound or navigation. A touch on
 * the play button switches touches off, records the choice in MenuTag and has _frame call
 * goToLevel() after a delay; goToLevel() leaves for the hub only if MenuTag is 1. A touch on the
 * title picture just replays its sound with a bounce. The back key drops any pending navigation
 * before it ends the application.
 */
#include "MainScreen.h"

#include <cstdio>

#include "GameGlobals.h"
#include "SceneTargets.h"
#include "settings/Settings.h"

using namespace engine;

namespace {
const char* const kTitleSound = "Title.mp3";
const char* const kTouchKey = "setTouche";
}  // namespace

Scene* MainScreen::createScene() {
  MainScreen* layer = create();
  if (!layer) {
    log("MainScreen: the title could not be built");
    return nullptr;
  }
  return shell::sceneWithLayer(layer);
}

MainScreen* MainScreen::create() { return shell::initOrRelease(new MainScreen()); }

MainScreen::MainScreen() : _frame(this) {}

bool MainScreen::init() {
  if (!LayerColor::initWithColor(Color4B(255, 255, 255, 255))) return false;

  TotalLife = Settings::getInstance()->totalFish();
  setTouchEnabled(true);
  isPlayAsGaust = false;

  _background = shell::addBackground(this);
  const float s = shell::averageScale();

  _playButton = Sprite::create("PlayButton_Main.png");
  if (_playButton) {
    _playButton->setScale(s);
    addChild(_playButton);
    _playLabel = Label::createWithTTF("Play", shell::kMenuFont, 45);
    if (_playLabel) {
      _playLabel->setTextColor(Color4B(96, 56, 19, 255));
      _playLabel->setScale(1.0f);
      const Size size = _playButton->getContentSize();
      _playLabel->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
      _playButton->addChild(_playLabel);
    }
    shell::runEntrySlide(_playButton, 384.0f, 242.0f);
  }

  char titleName[32];
  std::snprintf(titleName, sizeof titleName, "Title_%d.png", 1);
  // Only slot 1 is filled, matching the 1 in "Title_1.png"; slot 0 stays null, and titlePicture()
  // reads slot 1.
  _titles[1] = Sprite::create(titleName);
  if (_titles[1]) {
    _titles[1]->setScale(s);
    addChild(_titles[1]);
    shell::runEntrySlide(_titles[1], 384.0f, 685.0f);
  }

  shell::playEffect(kTitleSound);

  _frame.installKeyListener([this](EventKeyboard::KeyCode code, Event* event) { onKeyReleased(code, event); });
  return true;
}

void MainScreen::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  const Vec2 location = touches[0]->getLocation();
  const float s = shell::averageScale();
  if (shell::hitsIdle(_playButton, location)) {
    // Stops further touches from starting a second navigation while the first one waits.
    setTouchEnabled(false);
    // Must be set before goToLevel() runs, which does nothing for any other value.
    MenuTag = 1;
    shell::runPressPulse(_playButton, s);
    _frame.scheduleNavigation([this]() { goToLevel(shell::kNavigationDelay); });
    shell::playTapSound();
  } else if (shell::hitsIdle(_titles[1], location)) {
    // Swells to 1.2, shrinks to 0.8 and returns to the resting scale over 1.5 seconds. The steps
    // are absolute multiples of s, so repeated taps do not make the size drift.
    _titles[1]->runAction(EaseBackInOut::create(Sequence::create(
        ScaleTo::create(0.5f, 1.2f * s), ScaleTo::create(0.5f, 0.8f * s), ScaleTo::create(0.5f, s), nullptr)));
    shell::playEffect(kTitleSound);
  }
}

void MainScreen::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || !_dragged) return;
  _dragged->setPosition(touches[0]->getLocation());
}

void MainScreen::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
  _dragged = nullptr;
  if (touches.empty()) return;
  const Vec2 location = touches[0]->getLocation();
  log("touch ended at %f, %f", location.x, location.y);
}

void MainScreen::goToLevel(float) {
  if (MenuTag == 1) _frame.leaveTo(shell::createHubScene(), shell::Slide::FromBottom);
}

void MainScreen::onKeyReleased(EventKeyboard::KeyCode code, Event*) {
  if (!_frame.isBackKeyRelease(code)) return;
  // Cancelled first, so that a play press still waiting cannot open the hub while the application
  // is ending.
  _frame.cancelNavigation();
  Director::getInstance()->end();
}

void MainScreen::setToucheOff(float t) {
  // Removing the earlier timer keeps one pending under this key, so the latest call sets the
  // delay.
  unschedule(kTouchKey);
  scheduleOnce([this](float dt) { setTouche(dt); }, t, kTouchKey);
}

void MainScreen::setTouche(float dt) { setTouchEnabled(dt != 0.0f); }
