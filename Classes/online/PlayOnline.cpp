/*
 * Builds the online menu and turns a press into one delayed scene change. A press on a mode button
 * or the back button stores a code in menuAction and schedules goToLevel through _frame, which
 * then picks the target scene from that code. The back key skips this path and leaves at once. If
 * no scene change results, goToLevel clears the code and turns input on again.
 */
#include "PlayOnline.h"

#include <new>

#include "CreateRoomOption.h"
#include "OnlineMenuParts.h"
#include "board/PlayWithTwoPlayer.h"
#include "shell/GameGlobals.h"
#include "shell/LevelScreen.h"
#include "shell/SceneTargets.h"

using namespace engine;

namespace {

const char* const kModePicture = "LevelBG.png";
const char* const kTouchKey = "setTouche";

// The slide starts at startX and keeps y throughout, both in design units. The order of the
// entries in kModes matters, because pressModeButton derives the mode code from the index.
struct ModeButton {
  const char* caption;
  float startX;
  float y;
};
// Browse Games and Create Game come in from the left, Automatch from the right.
const ModeButton kModes[3] = {
    {"Browse Games", -616.0f, 652.0f},
    {"Create Game", -616.0f, 482.0f},
    {"Automatch", 1384.0f, 312.0f},
};

}  // namespace

Scene* PlayOnline::createScene() {
  PlayOnline* layer = create();
  if (!layer) log("PlayOnline: the online menu could not be built");
  return shell::sceneWithLayer(layer);
}

// The nothrow form gives null instead of an exception when memory runs out, so initOrRelease can
// be handed null.
PlayOnline* PlayOnline::create() { return shell::initOrRelease(new (std::nothrow) PlayOnline()); }

PlayOnline::PlayOnline() : _frame(this) {}

PlayOnline::~PlayOnline() = default;

bool PlayOnline::init() {
  if (!Layer::init()) return false;
  online_menu::startMenu(this);

  background = shell::addBackground(this);
  online_menu::addHeading(this, "Play Online");
  backItem = online_menu::addImageButton(
      this, "BackButton.png", kBack, 110.0f, 160.0f, [this](Ref* sender) { menuLevel(sender); }, &backMenu);
  titleSprite = online_menu::addTitlePicture(this);

  const float s = shell::averageScale();
  for (int i = 0; i < 3; ++i) {
    Sprite* button = Sprite::create(kModePicture);
    // A picture that fails to load leaves its slot null, and the other buttons keep their index
    // and so their code.
    if (!button) continue;
    button->setScaleX(s);
    button->setScaleY(0.7f * s);
    button->setPosition(shell::designPoint(kModes[i].startX, kModes[i].y));
    addChild(button);
    modeButtons[i] = button;
    modeLabels[i] = online_menu::addCaption(button, kModes[i].caption, 40.0f, online_menu::kCaptionColour);
    // All three end at x 384 after travelling 1000 units, from -616 or from 1384, so they move at
    // the same pace and arrive together.
    button->runAction(EaseBackInOut::create(
        MoveTo::create(shell::kEntrySlideSeconds, shell::designPoint(384.0f, kModes[i].y))));
  }

  _frame.installKeyListener([this](EventKeyboard::KeyCode code, Event* event) { onKeyReleased(code, event); });
  return true;
}

void PlayOnline::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  // No mode button may be sliding in or pulsing.
  for (Sprite* button : modeButtons) {
    if (button && !shell::isIdle(button)) return;
  }
  const Vec2 location = touches[0]->getLocation();
  for (int i = 0; i < 3; ++i) {
    if (shell::hits(modeButtons[i], location)) {
      pressModeButton(i);
      return;
    }
  }
}

// Index 0 gives code 1 (kBrowse) and index 2 gives 3 (kAutomatch). The code is also kept in
// OnlineGameType, where PlayWithMultiPlayer takes 2 and 3 as table mode.
void PlayOnline::pressModeButton(int index) {
  const int code = index + 1;
  OnlineGameType = code;
  shell::playTapSound();
  // Touch goes off before the delay starts, so a second tap cannot replace menuAction while the
  // change is pending.
  setTouchEnabled(false);
  menuAction = code;
  const float s = shell::averageScale();
  online_menu::runFlatPressPulse(modeButtons[index], s, 0.7f * s, shell::kPulseFactor * s, 0.8f * s);
  _frame.scheduleNavigation([this]() { goToLevel(shell::kNavigationDelay); });
}

void PlayOnline::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || !draggedNode) return;
  draggedNode->setPosition(touches[0]->getLocation());
}

void PlayOnline::onTouchesEnded(const std::vector<Touch*>&, Event*) { draggedNode = nullptr; }

void PlayOnline::menuLevel(Ref* sender) {
  // A mode press turns only the layer's touch off; the back button's menu still takes
  // touches, and one press must lead to one scene change.
  if (_frame.isNavigationPending()) return;
  setTouchEnabled(false);
  shell::playTapSound();
  if (backItem) backItem->setEnabled(false);
  Node* item = dynamic_cast<Node*>(sender);
  menuAction = item ? item->getTag() : 0;
  shell::runPressPulse(item, shell::widthRatio());
  _frame.scheduleNavigation([this]() { goToLevel(shell::kNavigationDelay); });
}

void PlayOnline::goToLevel(float) {
  if (menuAction == 0) return;
  if (_frame.runLeaveGuard()) return;
  switch (menuAction) {
    case kBrowse:
      _frame.leaveTo(shell::createOnlineGameScene(), shell::Slide::FromTop);
      break;
    case kCreate:
      _frame.leaveTo(CreateRoomOption::createScene(), shell::Slide::FromBottom);
      break;
    // Same target as kBrowse: the two differ in OnlineGameType, set at the press, and in the slide
    // direction.
    case kAutomatch:
      _frame.leaveTo(shell::createOnlineGameScene(), shell::Slide::FromBottom);
      break;
    case kBack:
      _frame.leaveTo(LevelScreen::createScene(), shell::Slide::FromTop);
      break;
    case kComputerGame:
      _frame.leaveTo(GameType == 1 ? PlayWithTwoPlayer::createScene() : shell::createOnlineGameScene(),
                     shell::Slide::FromBottom);
      break;
    default:
      break;
  }
  // No game (its life could not be saved): the menu stays usable.
  if (!_frame.hasLeft()) {
    // With the code back at 0, goToLevel does nothing until the next press sets one.
    menuAction = 0;
    setTouchEnabled(true);
    if (backItem) backItem->setEnabled(true);
  }
}

void PlayOnline::onKeyReleased(EventKeyboard::KeyCode keyCode, Event*) {
  if (!_frame.isBackKeyRelease(keyCode)) return;
  _frame.leaveTo(LevelScreen::createScene(), shell::Slide::FromTop);
}

// Calling this again restarts the wait: with t = 2, a second call after 1 s brings touch back 3 s
// after the first.
void PlayOnline::setToucheOff(float t) {
  setTouchEnabled(false);
  unschedule(kTouchKey);
  scheduleOnce([this](float dt) { setTouche(dt); }, t, kTouchKey);
}

// Only an argument of exactly 0 turns touch off; the timer passes its elapsed time here.
void PlayOnline::setTouche(float dt) { setTouchEnabled(dt != 0.0f); }
