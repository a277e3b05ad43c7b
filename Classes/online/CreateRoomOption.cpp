/*
 * Builds the screen on which a player picks the number of players and the board design for a new
 * online table. Each choice is a button sprite whose tag is its value; picking one stores that
 * value in TotalNoOfPlayers or BoardType and repaints its row so that one button is red. Choices
 * arrive through the option menus or, for touches those did not take, through onTouchesBegan. Back
 * and Create share one delayed path, menuLevel and then goToLevel, while the back key leaves
 * directly.
 */
#include "CreateRoomOption.h"

#include <new>
#include <string>

#include "OnlineMenuParts.h"
#include "PlayOnline.h"
#include "shell/GameGlobals.h"
#include "shell/SceneTargets.h"

using namespace engine;

namespace {

const char* const kGreenButton = "button_Green.png";
const char* const kRedButton = "button_Red.png";
const char* const kTouchKey = "setTouche";
const Color3B kWhite(255, 255, 255);
constexpr float kOptionFontSize = 40.0f;
constexpr float kFirstOptionX = 370.0f;
constexpr float kOptionSpacing = 140.0f;
constexpr float kPlayersRowY = 600.0f;
constexpr float kBoardRowY = 400.0f;

// Two players get 7 cards each in TotalNoOfCards; three or four get 6.
int cardsFor(int players) { return players == 2 ? 7 : 6; }

// Accepts null because addOption returns null when a sprite cannot be made, which leaves a gap in
// the button arrays.
void showPicture(Sprite* button, const char* picture) {
  if (button) button->setTexture(std::string(picture));
}

}  // namespace

Scene* CreateRoomOption::createScene() {
  CreateRoomOption* layer = create();
  if (!layer) log("CreateRoomOption: the table creation scene could not be built");
  return shell::sceneWithLayer(layer);
}

CreateRoomOption* CreateRoomOption::create() { return shell::initOrRelease(new (std::nothrow) CreateRoomOption()); }

CreateRoomOption::CreateRoomOption() : _frame(this) {}

CreateRoomOption::~CreateRoomOption() = default;

bool CreateRoomOption::init() {
  if (!Layer::init()) return false;
  online_menu::startMenu(this);

  background = shell::addBackground(this);
  online_menu::addHeading(this, "Create Online Game");
  // One callback serves both buttons; menuLevel tells them apart by the tag given here.
  const auto onPress = [this](Ref* sender) { menuLevel(sender); };
  backItem = online_menu::addImageButton(this, "BackButton.png", kBackTag, 110.0f, 160.0f, onPress, &backMenu);
  createItem = online_menu::addImageButton(this, "Button.png", kCreateTag, 384.0f, 250.0f, onPress, &createMenu);
  online_menu::addCaption(createItem, "Create Game", 30.0f, online_menu::kCaptionColour);
  titleSprite = online_menu::addTitlePicture(this);

  CreateOptions();

  _frame.installKeyListener([this](EventKeyboard::KeyCode code, Event* event) { onKeyReleased(code, event); });
  return true;
}

// Builds one choice and returns its sprite, null if the picture fails to load. The out parameters
// are written only as each part is made, so after an early return the later ones keep their old
// values.
Sprite* CreateRoomOption::addOption(int v, float x, float y, bool playerRow, Label** labelOut,
                                    MenuItemSprite** itemOut, Menu** menuOut) {
  Sprite* button = Sprite::create(kGreenButton);
  if (!button) return nullptr;
  button->setScale(shell::widthRatio());
  // The sprite and the menu item both carry the value: findOption and the touch handler read it
  // from the sprite, the menu callbacks from the item.
  button->setTag(v);
  *labelOut = online_menu::addCaption(button, std::to_string(v), kOptionFontSize, kWhite);
  // The choice already in force starts out red, so the screen agrees with the stored values before
  // anything is pressed.
  if (v == (playerRow ? TotalNoOfPlayers : BoardType)) showPicture(button, kRedButton);

  MenuCallback callback;
  if (playerRow) {
    callback = [this](Ref* sender) { menuPlayer(sender); };
  } else {
    callback = [this](Ref* sender) { menuBordType(sender); };
  }
  MenuItemSprite* item = MenuItemSprite::create(button, button, callback);
  if (!item) return button;
  item->setTag(v);
  *itemOut = item;
  Menu* menu = Menu::create(item, nullptr);
  menu->setPosition(shell::designPoint(x, y));
  addChild(menu);
  *menuOut = menu;
  return button;
}

void CreateRoomOption::CreateOptions() {
  const float r = shell::widthRatio();
  playersLabel = online_menu::addLabel(this, "Players", kOptionFontSize, kWhite, r, 50.0f, kPlayersRowY);
  if (playersLabel) playersLabel->setAnchorPoint(Vec2(0.0f, 0.5f));
  // The arrays are used from index 1, and a player button's value is its index plus one. Index 3
  // therefore stands for 4 players, at x = 370 + 140 * 2 = 650.
  for (optionIndex = 1; optionIndex <= 3; ++optionIndex) {
    const float x = kFirstOptionX + kOptionSpacing * static_cast<float>(optionIndex - 1);
    playerButtons[optionIndex] = addOption(optionIndex + 1, x, kPlayersRowY, true, &playerNumberLabels[optionIndex],
                                           &playerItems[optionIndex], &playerMenus[optionIndex]);
  }

  boardLabel = online_menu::addLabel(this, "Board Design", kOptionFontSize, kWhite, r, 50.0f, kBoardRowY);
  if (boardLabel) boardLabel->setAnchorPoint(Vec2(0.0f, 0.5f));
  for (optionIndex = 1; optionIndex <= 2; ++optionIndex) {
    const float x = kFirstOptionX + kOptionSpacing * static_cast<float>(optionIndex - 1);
    boardButtons[optionIndex] = addOption(optionIndex, x, kBoardRowY, false, &boardNameLabels[optionIndex],
                                          &boardItems[optionIndex], &boardMenus[optionIndex]);
  }
  // addOption captioned these buttons "1" and "2" from their values. Only the visible text changes
  // here; the tags stay 1 and 2, and BoardType is compared with those.
  if (boardNameLabels[1]) boardNameLabels[1]->setString("X");
  if (boardNameLabels[2]) boardNameLabels[2]->setString("Spiral");
}

// Repaints the whole row green first, so the previous choice need not be known. The buttons array
// is read from index 1 up to and including count.
void CreateRoomOption::markChoice(Sprite* const* buttons, int count, Sprite* chosen) {
  for (int k = 1; k <= count; ++k) showPicture(buttons[k], kGreenButton);
  showPicture(chosen, kRedButton);
}

// Returns the index of the button with this value, or 0 if there is none, which is free to mean
// "not found" because slot 0 is never used. The search runs on the optionIndex member, so it must
// not be called inside a loop that counts with the same member.
int CreateRoomOption::findOption(Sprite* const* buttons, int count, int value) {
  for (optionIndex = 1; optionIndex <= count; ++optionIndex) {
    if (buttons[optionIndex] && buttons[optionIndex]->getTag() == value) return optionIndex;
  }
  return 0;
}

void CreateRoomOption::menuPlayer(Ref* sender) {
  Node* item = dynamic_cast<Node*>(sender);
  // Pressing the current choice again does nothing: no sound, no repaint, no pulse.
  if (!item || item->getTag() == TotalNoOfPlayers) return;
  shell::playTapSound();
  TotalNoOfPlayers = item->getTag();
  const int k = findOption(playerButtons, 3, TotalNoOfPlayers);
  if (k == 0) return;
  // The card count depends on the number of players, so it has to change along with it. Going from
  // 2 to 3 players takes it from 7 to 6.
  TotalNoOfCards = cardsFor(TotalNoOfPlayers);
  markChoice(playerButtons, 3, playerButtons[k]);
  shell::runPressPulse(playerButtons[k], shell::widthRatio());
}

// Works like menuPlayer for the board row, but BoardType has no dependent value to update.
void CreateRoomOption::menuBordType(Ref* sender) {
  Node* item = dynamic_cast<Node*>(sender);
  if (!item || item->getTag() == BoardType) return;
  shell::playTapSound();
  BoardType = item->getTag();
  const int k = findOption(boardButtons, 2, BoardType);
  if (k == 0) return;
  markChoice(boardButtons, 2, boardButtons[k]);
  shell::runPressPulse(boardButtons[k], shell::widthRatio());
}

// Reached only by touches that no option menu took; silent, no pulse, no test for a change.
void CreateRoomOption::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  // Only the first touch counts; further fingers in the same event are ignored.
  const Vec2 location = touches[0]->getLocation();
  for (optionIndex = 1; optionIndex <= 3; ++optionIndex) {
    Sprite* button = playerButtons[optionIndex];
    if (!shell::hits(button, location)) continue;
    TotalNoOfPlayers = button->getTag();
    TotalNoOfCards = cardsFor(TotalNoOfPlayers);
    markChoice(playerButtons, 3, button);
    break;
  }
  // Runs whether or not a player button was hit, since the break above leaves only the first loop.
  for (optionIndex = 1; optionIndex <= 2; ++optionIndex) {
    Sprite* button = boardButtons[optionIndex];
    if (!shell::hits(button, location)) continue;
    BoardType = button->getTag();
    markChoice(boardButtons, 2, button);
    break;
  }
}

void CreateRoomOption::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
  // Without a draggedNode, movement has no effect. Otherwise the node is placed exactly at the
  // first touch.
  if (touches.empty() || !draggedNode) return;
  draggedNode->setPosition(touches[0]->getLocation());
}

void CreateRoomOption::onTouchesEnded(const std::vector<Touch*>&, Event*) { draggedNode = nullptr; }

// The options stay live during the 0.4 s: a choice made then counts for the new table.
void CreateRoomOption::menuLevel(Ref* sender) {
  shell::playTapSound();
  // Both buttons are disabled at once, so a second press during the delay cannot schedule another
  // navigation or change menuAction.
  if (backItem) backItem->setEnabled(false);
  if (createItem) createItem->setEnabled(false);
  Node* item = dynamic_cast<Node*>(sender);
  // The tag is saved in a member because goToLevel runs later, when the sender is no longer at
  // hand.
  menuAction = item ? item->getTag() : 0;
  shell::runPressPulse(item, shell::widthRatio());
  _frame.scheduleNavigation([this]() { goToLevel(shell::kNavigationDelay); });
}

// Back returns to the PlayOnline scene; any other menuAction tries to open the game. The float is
// not used, as the waiting was done by scheduleNavigation.
void CreateRoomOption::goToLevel(float) {
  if (menuAction == kBackTag) {
    _frame.leaveTo(PlayOnline::createScene(), shell::Slide::FromTop);
  } else if (!_frame.leaveTo(shell::createOnlineGameScene(), shell::Slide::FromBottom)) {
    // No game (its life could not be saved): the options stay usable.
    if (backItem) backItem->setEnabled(true);
    if (createItem) createItem->setEnabled(true);
  }
}

void CreateRoomOption::onKeyReleased(EventKeyboard::KeyCode keyCode, Event*) {
  // The back key takes the same route as the Back button but skips the sound, the pulse and the
  // delay.
  if (!_frame.isBackKeyRelease(keyCode)) return;
  _frame.leaveTo(PlayOnline::createScene(), shell::Slide::FromTop);
}

// Turns touch off now and plans setTouche to run after t seconds. The earlier timer under the same
// key is removed first, so a repeated call starts the wait again: with t = 1, a second call after
// 0.5 s moves the end to 1.5 s.
void CreateRoomOption::setToucheOff(float t) {
  setTouchEnabled(false);
  unschedule(kTouchKey);
  scheduleOnce([this](float dt) { setTouche(dt); }, t, kTouchKey);
}

// Any dt other than zero enables touch, and exactly 0 disables it, so the timer's elapsed time
// doubles as the switch.
void CreateRoomOption::setTouche(float dt) { setTouchEnabled(dt != 0.0f); }
