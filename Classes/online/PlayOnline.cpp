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
const Color3B kTitleColour(166, 166, 166);
const Color3B kCaptionColour(96, 56, 19);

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
  Scene* scene = Scene::create();
  if (PlayOnline* layer = create()) {
    scene->addChild(layer);
  } else {
    log("PlayOnline: the online menu could not be built");
  }
  return scene;
}

PlayOnline* PlayOnline::create() {
  PlayOnline* layer = new (std::nothrow) PlayOnline();
  if (!layer) return nullptr;
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  layer->release();
  return nullptr;
}

PlayOnline::PlayOnline() : _frame(this) {}

PlayOnline::~PlayOnline() = default;

bool PlayOnline::init() {
  if (!Layer::init()) return false;
  setTouchMode(Touch::DispatchMode::ALL_AT_ONCE);
  setTouchEnabled(true);
  // Superseded by the caller's own replacement in this same frame.
  shell::runEntryGuard();

  const float r = shell::widthRatio();
  const float s = shell::averageScale();

  background = shell::addBackground(this);
  online_menu::addLabel(this, "Play Online", 60.0f, kTitleColour, r, 384.0f, 830.0f);
  online_menu::addLabel(this, online_menu::greetingText(strUserName), 24.0f, Color3B(255, 255, 255), r, 384.0f,
                        780.0f);
  backItem = online_menu::addImageButton(
      this, "BackButton.png", kBack, 110.0f, 160.0f, [this](Ref* sender) { menuLevel(sender); }, &backMenu);

  titleSprite = Sprite::create("Title_1.png");
  if (titleSprite) {
    titleSprite->setScale(r * 0.5f);
    titleSprite->setPosition(shell::designPoint(384.0f, 920.0f));
    addChild(titleSprite);
  }

  for (int i = 0; i < 3; ++i) {
    modeButtons[i] = Sprite::create(kModePicture);
    if (!modeButtons[i]) continue;
    modeButtons[i]->setScaleX(s);
    modeButtons[i]->setScaleY(0.7f * s);
    modeButtons[i]->setPosition(shell::designPoint(kModes[i].startX, kModes[i].y));
    addChild(modeButtons[i]);
  }
  for (int i = 0; i < 3; ++i) modeLabels[i] = online_menu::addCaption(modeButtons[i], kModes[i].caption, 40.0f, kCaptionColour);

  for (int i = 0; i < 3; ++i) {
    if (!modeButtons[i]) continue;
    modeButtons[i]->runAction(EaseBackInOut::create(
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

void PlayOnline::pressModeButton(int index) {
  const int code = index + 1;
  OnlineGameType = code;
  shell::playTapSound();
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
}

void PlayOnline::onKeyReleased(EventKeyboard::KeyCode keyCode, Event*) {
  if (!_frame.isBackKeyRelease(keyCode)) return;
  _frame.leaveTo(LevelScreen::createScene(), shell::Slide::FromTop);
}

void PlayOnline::setToucheOff(float t) {
  setTouchEnabled(false);
  unschedule(kTouchKey);
  scheduleOnce([this](float dt) { setTouche(dt); }, t, kTouchKey);
}

void PlayOnline::setTouche(float dt) { setTouchEnabled(dt != 0.0f); }
