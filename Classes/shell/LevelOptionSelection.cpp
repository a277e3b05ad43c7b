/*
 * Builds the options scene and writes the choices made on it into shared globals. createScene
 * stores the game type first; init then lays out the back and play items, the title and the option
 * rows. A touch on an option button sets the player and card counts or the board type at once and
 * recolours its row. Back and play both go through menuLevel, which locks the input, remembers the
 * tag in MenuTag and schedules goToLevel to change scenes, while the back key leaves directly.
 * Each of these ways out stores the typed name before the next scene is created.
 */
#include "LevelOptionSelection.h"

#include <cstdio>

#include "DemoClass.h"
#include "GameGlobals.h"
#include "LevelScreen.h"
#include "SceneTargets.h"
#include "board/PlayWithTwoPlayer.h"

using namespace engine;

namespace {

const char* const kGreenButton = "button_Green.png";
const char* const kRedButton = "button_Red.png";
const char* const kTouchKey = "setTouche";
constexpr float kOptionFontSize = 40.0f;
constexpr float kNameFontSize = 50.0f;

// The game against the computer.
Scene* createGameScene() { return PlayWithTwoPlayer::createScene(); }

// The result is null when the label cannot be made, so callers test it before use.
Label* createOptionLabel(const std::string& text) {
  Label* label = Label::createWithTTF(text, shell::kMenuFont, kOptionFontSize);
  if (label) label->setTextColor(Color4B(255, 255, 255, 255));
  return label;
}

// Skips a null button, so a row can still be recoloured when one of its buttons could not be
// created.
void showPicture(Sprite* button, const char* picture) {
  if (button) button->setTexture(std::string(picture));
}

}  // namespace

Scene* LevelOptionSelection::createScene(int gameType) {
  // Must be set before create(), because CreateOptions reads GameType to decide whether the name
  // row shows.
  GameType = gameType;
  LevelOptionSelection* layer = create();
  if (!layer) {
    log("LevelOptionSelection: the options scene could not be built");
    return nullptr;
  }
  return shell::sceneWithLayer(layer);
}

LevelOptionSelection* LevelOptionSelection::create() { return shell::initOrRelease(new LevelOptionSelection()); }

LevelOptionSelection::LevelOptionSelection() : _frame(this) {}

bool LevelOptionSelection::init() {
  if (!Layer::init()) return false;

  DemoClass::Show_Admob_Intertitial();
  setTouchEnabled(true);
  shell::runEntryGuard();

  _background = shell::addBackground(this);
  const float rx = shell::widthRatio();

  // Both menu items call menuLevel; their tags, kBackTag here and kPlayTag below, tell goToLevel
  // which one was pressed.
  _backItem = MenuItemImage::create("BackButton.png", "BackButton.png", [this](Ref* sender) { menuLevel(sender); });
  if (_backItem) {
    _backItem->setScale(rx);
    _backItem->setTag(kBackTag);
    _backMenu = Menu::create(_backItem, nullptr);
    _backMenu->setPosition(shell::designPoint(110.0f, 160.0f));
    addChild(_backMenu);
  }

  _playItem = MenuItemImage::create("PlayButton.png", "PlayButton.png", [this](Ref* sender) { menuLevel(sender); });
  if (_playItem) {
    _playItem->setScale(rx);
    _playItem->setTag(kPlayTag);
    _playMenu = Menu::create(_playItem, nullptr);
    _playMenu->setPosition(shell::designPoint(658.0f, 160.0f));
    addChild(_playMenu);
  }

  _title = Sprite::create("Title_1.png");
  if (_title) {
    _title->setPosition(shell::designPoint(384.0f, 920.0f));
    _title->setScale(rx * 0.5f);
    addChild(_title);
  }

  CreateOptions();

  _frame.installKeyListener([this](EventKeyboard::KeyCode code, Event* event) { onKeyReleased(code, event); });
  return true;
}

void LevelOptionSelection::CreateOptions() {
  const float rx = shell::widthRatio();
  const auto addRowLabel = [this, rx](const char* text, float y) {
    Label* label = createOptionLabel(text);
    if (!label) return label;
    label->setAnchorPoint(Vec2(0.0f, 0.5f));
    label->setScale(rx);
    label->setPosition(shell::designPoint(50.0f, y));
    addChild(label);
    return label;
  };
  // The caption is a child of the button, so it is placed in the button's own coordinates and
  // takes on its scale: a 100 x 60 picture puts it at (50, 30). labelOut is written only when the
  // caption exists; otherwise the caller's entry keeps its null.
  const auto addButton = [this, rx](const std::string& text, float x, float y, int tag, bool chosen,
                                    Label** labelOut) {
    Sprite* button = Sprite::create(kGreenButton);
    if (!button) return button;
    button->setScale(rx);
    button->setPosition(shell::designPoint(x, y));
    button->setTag(tag);
    addChild(button);
    if (Label* label = createOptionLabel(text)) {
      label->setScale(1.0f);
      const Size size = button->getContentSize();
      label->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
      button->addChild(label);
      *labelOut = label;
    }
    if (chosen) showPicture(button, kRedButton);
    return button;
  };

  _playersLabel = addRowLabel("Players", 800.0f);
  // Entry 0 is a filler: indexes start at 1 to match the button arrays, whose entry 0 stays null.
  const float playerX[] = {0.0f, 370.0f, 520.0f, 670.0f};
  // The counter is a member, so code called from this loop must leave _optionIndex alone. Index 2
  // gives tag 3, the text "3" and x = 520, and the button starts red if TotalNoOfPlayers is 3.
  for (_optionIndex = 1; _optionIndex <= 3; ++_optionIndex) {
    const int tag = _optionIndex + 1;
    char text[16];
    std::snprintf(text, sizeof text, "%d", tag);
    _playerButtons[_optionIndex] = addButton(text, playerX[_optionIndex], 800.0f, tag, tag == TotalNoOfPlayers,
                                             &_playerButtonLabels[_optionIndex]);
  }

  _boardLabel = addRowLabel("Board Design", 600.0f);
  const float boardX[] = {0.0f, 370.0f, 520.0f};
  const char* boardText[] = {"", "X", "Spiral"};
  // Here the tag equals the index, without the + 1 of the player row: "X" is board 1 and "Spiral"
  // is board 2.
  for (_optionIndex = 1; _optionIndex <= 2; ++_optionIndex) {
    _boardButtons[_optionIndex] = addButton(boardText[_optionIndex], boardX[_optionIndex], 600.0f, _optionIndex,
                                            _optionIndex == BoardType, &_boardButtonLabels[_optionIndex]);
  }

  _nameLabel = addRowLabel("Player Name", 400.0f);
  _nameField = TextField::create("Enter Your Name", shell::kMenuFont, kNameFontSize);
  if (_nameField) {
    _nameField->setTextColor(Color4B(255, 255, 255, 255));
    _nameField->setMaxLength(kMaxNameLength);
    _nameField->setMaxLengthEnabled(true);
    _nameField->setAnchorPoint(Vec2(0.0f, 0.5f));
    _nameField->setScale(rx);
    _nameField->setPosition(shell::designPoint(300.0f, 400.0f));
    if (!strUserName.empty()) _nameField->setString(strUserName);
    // Any way out stores the name as the scene starts to leave the stage.
    _nameField->setOnExitTransitionDidStartCallback([this]() { setNameText(); });
    addChild(_nameField);
  }
  // For other game types the name row is still built, but hidden, and its field is disabled as
  // well.
  if (GameType != 1) {
    if (_nameLabel) _nameLabel->setVisible(false);
    if (_nameField) {
      _nameField->setVisible(false);
      _nameField->setEnabled(false);
    }
  }
}

// Paints the whole range green before the chosen button turns red, so no earlier choice stays
// marked. Both first and last are included.
void LevelOptionSelection::markChoice(Sprite* const* buttons, int first, int last, Sprite* chosen) {
  for (int i = first; i <= last; ++i) showPicture(buttons[i], kGreenButton);
  showPicture(chosen, kRedButton);
}

void LevelOptionSelection::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  // Only the first touch of the event counts. It is tested against both rows, and each row stops
  // at its first hit.
  const Vec2 location = touches[0]->getLocation();
  // Option buttons need no idle test and make no sound and no pulse.
  for (_optionIndex = 1; _optionIndex <= 3; ++_optionIndex) {
    Sprite* button = _playerButtons[_optionIndex];
    if (!shell::hits(button, location)) continue;
    // The tag is the player count itself. A count of 2 sets TotalNoOfCards to 7; 3 and 4 set it to
    // 6.
    TotalNoOfPlayers = button->getTag();
    TotalNoOfCards = TotalNoOfPlayers == 2 ? 7 : 6;
    markChoice(_playerButtons, 1, 3, button);
    break;
  }
  for (_optionIndex = 1; _optionIndex <= 2; ++_optionIndex) {
    Sprite* button = _boardButtons[_optionIndex];
    if (!shell::hits(button, location)) continue;
    BoardType = button->getTag();
    markChoice(_boardButtons, 1, 2, button);
    break;
  }
}

void LevelOptionSelection::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || !_dragged) return;
  _dragged->setPosition(touches[0]->getLocation());
}

void LevelOptionSelection::onTouchesEnded(const std::vector<Touch*>&, Event*) { _dragged = nullptr; }

// Input is locked before the pulse and the delayed navigation begin, so a second tap cannot
// replace MenuTag or schedule another change. A sender that is not a Node gives tag 0, for which
// goToLevel does nothing.
void LevelOptionSelection::menuLevel(Ref* sender) {
  setTouchEnabled(false);
  shell::playTapSound();
  if (_backItem) _backItem->setEnabled(false);
  if (_playItem) _playItem->setEnabled(false);
  Node* item = dynamic_cast<Node*>(sender);
  MenuTag = item ? item->getTag() : 0;
  shell::runPressPulse(item, shell::widthRatio());
  _frame.scheduleNavigation([this]() { goToLevel(shell::kNavigationDelay); });
}

// The choice comes from MenuTag, not from the argument. When runLeaveGuard returns true, the call
// ends before the name or the scene is touched.
void LevelOptionSelection::goToLevel(float) {
  if (MenuTag == 0) return;
  if (_frame.runLeaveGuard()) return;
  // The name is stored before the next scene is built, so a game started now shows it.
  switch (MenuTag) {
    case kBackTag:
      setNameText();
      _frame.leaveTo(isPlayAsGaust ? shell::createHubScene() : LevelScreen::createScene(), shell::Slide::FromTop);
      break;
    case 2:
      setNameText();
      _frame.leaveTo(LevelOptionSelection::createScene(GameType), shell::Slide::FromBottom);
      break;
    case kPlayTag:
      setNameText();
      // GameType 1 starts the game against the computer, any other value the online game. If
      // leaveTo returns false, the locks set by menuLevel must be undone here, or this screen
      // would stay without working buttons.
      if (!_frame.leaveTo(GameType == 1 ? createGameScene() : shell::createOnlineGameScene(),
                          shell::Slide::FromBottom)) {
        // No game (its life could not be saved): the options stay usable.
        MenuTag = 0;
        setTouchEnabled(true);
        if (_backItem) _backItem->setEnabled(true);
        if (_playItem) _playItem->setEnabled(true);
      }
      break;
    default:
      break;
  }
}

// The key needs no pulse or delay, so it bypasses menuLevel, MenuTag and the leave guard.
void LevelOptionSelection::onKeyReleased(EventKeyboard::KeyCode code, Event*) {
  if (!_frame.isBackKeyRelease(code)) return;
  setNameText();
  _frame.leaveTo(isPlayAsGaust ? shell::createHubScene() : LevelScreen::createScene(), shell::Slide::FromTop);
}

// Does nothing unless GameType is 1, so a hidden field never overwrites the stored name. It can
// run twice on one exit, here and from the field's transition callback; the second run stores the
// field's text again.
void LevelOptionSelection::setNameText() {
  if (GameType != 1 || !_nameField) return;
  strUserName = _nameField->getString();
  UserDefault* defaults = UserDefault::getInstance();
  defaults->setStringForKey(USER_NAME, strUserName);
  defaults->flush();
}

// Blocks touches until the timer calls setTouche. Removing a timer under the same key first keeps
// a single one pending, so repeated calls count from the latest.
void LevelOptionSelection::setToucheOff(float t) {
  setTouchEnabled(false);
  unschedule(kTouchKey);
  scheduleOnce([this](float dt) { setTouche(dt); }, t, kTouchKey);
}

// A non-zero dt turns touches on and zero turns them off.
void LevelOptionSelection::setTouche(float dt) { setTouchEnabled(dt != 0.0f); }
