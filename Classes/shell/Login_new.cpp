/*
 * Builds the hub scene and turns its buttons into scene changes. init() registers the social event
 * listeners first, then creates the panel, the avatar and the buttons; onEnter() then fills in the
 * texts through updateUI(). Session and user events come back through the dispatcher and rerun the
 * same refresh methods, which also write the shared globals. A button checks its own condition
 * first and queues a message if it fails; otherwise it calls beginLeave() and replaces the scene.
 * The _left flag is shared by the buttons and the delayed back navigation, so one hub starts at
 * most one scene change.
 */
#include "Login_new.h"

#include <string>
#include <vector>

#include "GameGlobals.h"
#include "LevelOptionSelection.h"
#include "LevelScreen.h"
#include "MainScreen.h"
#include "Notification.h"
#include "RequestScene.h"
#include "SceneFrame.h"
#include "SocialActions.h"
#include "settings/Settings.h"
#include "social/facebook/Facebook.h"
#include "social/facebook/GraphUser.h"
#include "social/facebook/PhotoLoader.h"
#include "social/facebook/Session.h"
#include "social/utils/StringUtils.h"

using namespace engine;
using social::facebook::Facebook;
using social::facebook::GraphUser;
using social::facebook::PhotoLoader;
using social::facebook::Session;

const char* const Login_new::kGuestOverMessage =
    "Thanks for plaing tessaroo. \nyour todays life is over, \nTo play more login with facebook.";
const char* const Login_new::kGamePageLink = "http://127.0.0.1/tessaroo";

namespace {

const char* const kLoginText = "LOG IN WITH FACEBOOK ";
const char* const kLogoutText = "Logout";
const char* const kLoginFirst = "Login first";
const char* const kAskForLife = "Ask for a Life to Play";
const char* const kNavigationKey = "Login_new::goToLevel";
constexpr int kPictureSize = 128;
constexpr float kMessageSeconds = 2.0f;
const Color4B kButtonTextColor(96, 56, 19, 255);

// The active session, or none before the Java side has made it: the hub then counts the
// player as signed out.
Session* activeSession() { return Session::peekActiveSession(); }

// The null test has to come first, because there may be no session yet. A true result therefore
// also means that activeSession() is not null.
bool sessionOpen() {
  Session* session = activeSession();
  return session != nullptr && session->isOpened();
}

void queueMessage(const std::string& text) { Notification::getInstance()->show(text, kMessageSeconds, Vec2(0, 0)); }

// Saves whatever strUserName holds at the moment of the press. updateGreeting() fills that global
// only when a user is cached, so before the details arrive this writes the earlier value again.
// The flush puts the name on disk before the scene changes.
void storeUserName() {
  UserDefault* defaults = UserDefault::getInstance();
  defaults->setStringForKey(USER_NAME, strUserName);
  defaults->flush();
}

}  // namespace

Login_new* Login_new::create() {
  Login_new* hub = new Login_new();
  // Building always succeeds; its result is not looked at.
  hub->init();
  // Hands the reference from new to the autorelease pool, so the caller must not release the hub
  // itself and has to pass it to an owner, such as the director, to keep it alive.
  hub->autorelease();
  return hub;
}

Login_new::~Login_new() = default;

bool Login_new::init() {
  Scene::init();
  Layer* layer = Layer::create();
  addChild(layer);

  // Clears the guest choice left by an earlier hub; here only the "Play As Guest" button sets it
  // to true.
  isPlayAsGaust = false;

  const float wr = shell::widthRatio();
  const float s = shell::averageScale();
  _background = shell::addBackground(layer);

  _textColor = Color3B(16, 109, 87);

  EventDispatcher* dispatcher = getEventDispatcher();
  // Pairs each event name with the member function that handles it. The names are held by
  // reference, which is enough because the table is used only inside init().
  const struct {
    const std::string& name;
    void (Login_new::*handler)(EventCustom*);
  } events[] = {
      {social::facebook::FacebookLoginStatusChangedNotification, &Login_new::onSessionStateChanged},
      {social::facebook::FacebookUserDetailDidFetchNotification, &Login_new::onUserDetailFetched},
      {social::facebook::FacebookFriendsDidFetchNotification, &Login_new::onFriendsFetched},
      {social::facebook::PhotoLoaderLoadedNotification, &Login_new::onPhotoDownloaded},
  };
  for (const auto& entry : events) {
    // The pointer is copied so that the lambda holds its own value; the table entry is gone once
    // init() returns, while the listener lives on.
    auto handler = entry.handler;
    EventListenerCustom* listener =
        EventListenerCustom::create(entry.name, [this, handler](EventCustom* event) { (this->*handler)(event); });
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
  }

  const Color4B textColor(_textColor.r, _textColor.g, _textColor.b, 255);
  Sprite* panel = Sprite::create("LblBg_new.png");
  // If the picture fails to load, both labels stay null, and updateGreeting() and
  // updateFishCount() return early instead of touching them.
  if (panel) {
    panel->setScale(s);
    addChild(panel);
    panel->setPosition(shell::designPoint(384.0f, 800.0f));
    const Size size = panel->getContentSize();
    _greetingLabel = Label::createWithTTF("Welcome", shell::kMenuFont, 40);
    // Positions inside the panel use its unscaled content size, since children inherit the panel's
    // scale.
    _greetingLabel->setPosition(Vec2(size.width / 2.0f, 130.0f));
    _greetingLabel->setTextColor(textColor);
    panel->addChild(_greetingLabel);
    _livesLabel = Label::createWithTTF(" ", shell::kMenuFont, 30);
    _livesLabel->setPosition(Vec2(size.width / 2.0f, 80.0f));
    _livesLabel->setTextColor(textColor);
    panel->addChild(_livesLabel);
  }

  _avatar = Sprite::create("info-box.png");
  if (_avatar) {
    _avatar->setPosition(shell::designPoint(688.0f, 744.0f));
    _avatar->setScale(s);
    // Starts hidden; updateAvatar() is what makes it visible.
    _avatar->setVisible(false);
    addChild(_avatar);
  }

  // Must come after the panel, because the count is written into _livesLabel. updateUI() does not
  // touch this label, so entering the hub or a session change leaves the number as it was read
  // here.
  updateFishCount();

  Menu* menu = Menu::create();
  // With the menu at the origin, the positions that addButton() sets on its items are not shifted
  // by the menu.
  menu->setPosition(Vec2(0, 0));
  addChild(menu);
  // The label pointer is kept for this button alone, because updateUI() switches its text between
  // signing in and signing out.
  addButton(menu, "fblogin3.png", kLoginText, 30, 20.0f, 612.0f, [this](Ref*) {
    shell::playTapSound();
    login();
  }, &_signInLabel);
  addButton(menu, "fblogin3.png", "View Request", 30, 20.0f, 462.0f, [this](Ref*) {
    if (!sessionOpen()) {
      shell::playTapSound();
      queueMessage(kLoginFirst);
      return;
    }
    storeUserName();
    shell::playTapSound();
    if (!beginLeave()) return;
    shell::replaceScene(RequestScene::create(), shell::Slide::FromBottom);
  }, nullptr);
  addButton(menu, "PlayButton_Main.png", "Play", 45, 0.0f, 317.0f, [this](Ref*) {
    if (!sessionOpen()) {
      shell::playTapSound();
      queueMessage(kLoginFirst);
      return;
    }
    // Reads the stored count afresh instead of relying on TotalLife, which updateUI() refreshes
    // only while a session is open.
    if (Settings::getInstance()->totalFish() == 0) {
      shell::playTapSound();
      queueMessage(kAskForLife);
      return;
    }
    storeUserName();
    shell::playTapSound();
    // Asked before LevelScreen is created, so a refused press builds no scene that would then be
    // dropped.
    if (!beginLeave()) return;
    shell::replaceScene(LevelScreen::createScene(), shell::Slide::FromBottom);
  }, nullptr);
  addButton(menu, "PlayButton_Main.png", "Play As Guest", 33, 0.0f, 212.0f, [this](Ref*) {
    // Guests need no session, and they are limited by the separate GuestLife counter, not by the
    // stored fish count. Zero and negative values both refuse the press.
    if (GuestLife <= 0) {
      shell::playTapSound();
      queueMessage(kGuestOverMessage);
      return;
    }
    // Set before LevelOptionSelection is created, so the flag already holds the guest choice while
    // that scene is being built.
    isPlayAsGaust = true;
    shell::playTapSound();
    if (!beginLeave()) return;
    shell::replaceScene(LevelOptionSelection::createScene(1), shell::Slide::FromBottom);
  }, nullptr);

  _backItem = MenuItemImage::create("LevelButton.png", "LevelButton.png", [this](Ref* sender) { menuLevel(sender); });
  // menuLevel() passes this same width ratio to the press pulse; change both together, or the
  // pulse works from a different size than the button has at rest.
  _backItem->setScale(wr);
  _backMenu = Menu::create(_backItem, nullptr);
  _backMenu->setPosition(shell::designPoint(110.0f, 160.0f));
  addChild(_backMenu);
  return true;
}

// Builds a menu item whose text is a child of its picture, so scaling the item scales both. The x
// position is the same for all buttons and only y varies. When textLabel is not null it receives
// the label, which the node tree owns; the caller gets a plain pointer to it.
MenuItemSprite* Login_new::addButton(Menu* menu, const char* picture, const char* text, float fontSize,
                                     float textOffsetX, float y, const MenuCallback& callback, Label** textLabel) {
  // One sprite serves as the normal and the pressed image: a press shows no other picture.
  Sprite* face = Sprite::create(picture);
  // An empty sprite stands in for a picture that cannot be loaded, so the item and its label still
  // exist and the code below needs no null check.
  if (!face) face = Sprite::create();
  MenuItemSprite* item = MenuItemSprite::create(face, face, callback);
  Label* label = Label::createWithTTF(text, shell::kMenuFont, fontSize);
  label->setTextColor(kButtonTextColor);
  const Size size = face->getContentSize();
  // The offset is in the picture's own units, before scaling: 20 on a picture 300 wide puts the
  // text centre at 170 instead of 150.
  label->setPosition(Vec2(size.width / 2.0f + textOffsetX, size.height / 2.0f));
  face->addChild(label);
  item->setScale(shell::averageScale());
  item->setPosition(shell::designPoint(384.0f, y));
  menu->addChild(item);
  if (textLabel) *textLabel = label;
  return item;
}

void Login_new::onEnter() {
  Scene::onEnter();
  updateUI();
}

void Login_new::onExit() {
  Scene::onExit();
  // The listeners hold a plain pointer to this hub, so they must go once it leaves the stage. Only
  // init() adds them, which means a hub serves a single showing: entered again, it would hear no
  // social events.
  getEventDispatcher()->removeEventListenersForTarget(this);
}

// ---- Refreshing ---------------------------------------------------------------------

void Login_new::updateUI() {
  updateGreeting();
  if (sessionOpen()) {
    // Runs only with an open session; when signed out, TotalLife keeps its last value.
    TotalLife = Settings::getInstance()->totalFish();
    if (_signInLabel) _signInLabel->setString(kLogoutText);
    isLogin = true;
  } else {
    if (_signInLabel) _signInLabel->setString(kLoginText);
    isLogin = false;
  }
}

// Chooses between three texts: guest without an open session, the player's name once the user is
// cached, and a general greeting in between. Only the middle case writes the name and id globals;
// signing out leaves them as they were.
void Login_new::updateGreeting() {
  if (!_greetingLabel) return;
  if (!sessionOpen()) {
    _greetingLabel->setString("Welcome guest!");
    return;
  }
  GraphUser* user = Facebook::getInstance()->getUser();
  if (user) {
    const std::string name = user->getName();
    _greetingLabel->setString("Welcome " + name);
    strUserName = name;
    strUserId = user->getId();
    strSocialUserId = user->getId();
  } else {
    // The session is open but the details have not arrived; onUserDetailFetched() calls this
    // method again when they do.
    _greetingLabel->setString("Welcome Facebook User");
  }
}

void Login_new::updateFishCount() {
  if (!_livesLabel) return;
  const int n = Settings::getInstance()->totalFish();
  // The plural starts at two: 0 gives "You have 0 life", 1 gives "You have 1 life" and 2 gives
  // "You have 2 lifes".
  _livesLabel->setString("You have " + social::utils::StringUtils::toString(n) + (n > 1 ? " lifes" : " life"));
}

// ---- Signing in and out ---------------------------------------------------------------

void Login_new::login() { shell::toggleSignIn("Login_new::login"); }

void Login_new::fetchUserDetail() {
  if (!sessionOpen()) {
    queueMessage(kLoginFirst);
    return;
  }
  Facebook::getInstance()->fetchUserDetails(nullptr);
}

// ---- Back to the title ----------------------------------------------------------------

void Login_new::menuLevel(Ref*) {
  shell::playTapSound();
  if (!_backItem) return;
  // Blocks a second press during the delay. It is not enabled again, since the scene is about to
  // be replaced.
  _backItem->setEnabled(false);
  shell::runPressPulse(_backItem, shell::widthRatio());
  // The delay leaves time for the pulse to be seen. The key lets beginLeave() cancel this
  // navigation if another button is pressed meanwhile.
  scheduleOnce([this](float dt) { goToLevel(dt); }, shell::kNavigationDelay, kNavigationKey);
}

// One press leads to one scene change: the first leave cancels a pending navigation back to
// the title and every later one is refused. The caller builds the next scene only after.
bool Login_new::beginLeave() {
  if (_left) return false;
  _left = true;
  unschedule(kNavigationKey);
  return true;
}

void Login_new::goToLevel(float) {
  if (_left) return;
  // Set here as well, so that buttons pressed after this point are refused by beginLeave().
  _left = true;
  shell::replaceScene(MainScreen::createScene(), shell::Slide::FromTop);
}

// ---- Events ---------------------------------------------------------------------------

void Login_new::onSessionStateChanged(EventCustom*) {
  // Asks for the details only while no user is cached, so repeated state events do not repeat the
  // request. updateUI() runs either way and shows the general greeting until the answer comes.
  if (sessionOpen() && Facebook::getInstance()->getUser() == nullptr) fetchUserDetail();
  updateUI();
}

void Login_new::onUserDetailFetched(EventCustom*) {
  updateGreeting();
  GraphUser* user = Facebook::getInstance()->getUser();
  // The picture is looked up by user id, so without a user or with an empty id nothing is
  // requested.
  if (user && !user->getId().empty()) PhotoLoader::getInstance()->download(user->getId(), kPictureSize);
}

void Login_new::onFriendsFetched(EventCustom*) {
  for (GraphUser* user : Facebook::getInstance()->getFriends()) log("%s", user->getName().c_str());
}

void Login_new::onPhotoDownloaded(EventCustom*) {}

// ---- Unreached operations ------------------------------------------------------------

void Login_new::updateAvatar() {
  if (!_avatar) return;
  if (!sessionOpen()) {
    _avatar->setVisible(false);
    return;
  }
  GraphUser* user = Facebook::getInstance()->getUser();
  Texture2D* texture = PhotoLoader::getInstance()->loadTexture(user ? user->getId() : "zz");
  if (texture) {
    const Size size = texture->getContentSize();
    _avatar->setTexture(texture);
    // setTexture() does not change the visible rectangle, so it is set to the whole new picture.
    _avatar->setTextureRect(Rect(0, 0, size.width, size.height));
    // Brings any picture to the same width: one 64 wide gets 128 / 64 = 2, times the screen scale.
    // The test avoids dividing by zero for an empty texture.
    if (size.width > 0) _avatar->setScale(kPictureSize / size.width * shell::averageScale());
  }
  _avatar->setVisible(true);
}

void Login_new::OpenPopup() {
  RequestScene* popup = RequestScene::create();
  addChild(popup, 5000);
  popup->setScale(0.7f);
}

void Login_new::fetchFriends() {
  if (!sessionOpen()) {
    queueMessage(kLoginFirst);
    return;
  }
  Facebook::getInstance()->fetchFriends(nullptr);
}

void Login_new::fetchInvitableFriends() {
  if (!sessionOpen()) {
    queueMessage(kLoginFirst);
    return;
  }
  shell::fetchInvitableFriends("Login_new::fetchInvitableFriends");
}

void Login_new::fetchPermissions() {
  if (!sessionOpen()) {
    queueMessage(kLoginFirst);
    return;
  }
  shell::fetchPermissions();
}

void Login_new::requestPublish() {
  Session* session = activeSession();
  if (!sessionOpen()) {
    queueMessage(kLoginFirst);
    return;
  }
  // The session cannot be null here, because sessionOpen() has just tested the same active
  // session. queueMessage is passed along so that the shared action can report through the same
  // message queue.
  shell::requestPublish(session, queueMessage);
}

void Login_new::shareLink() { shell::shareLink(kGamePageLink); }

void Login_new::shareStatus() { shell::shareStatus(); }

void Login_new::shareOpenGraph() {
  // The hub may be gone when the dialog answers: the answer refreshes a hub only while one
  // is shown, found through the running scene.
  shell::shareOpenGraph([] {
    // The cast gives null when another scene is running, and the answer then changes nothing.
    if (auto* hub = dynamic_cast<Login_new*>(Director::getInstance()->getRunningScene())) hub->updateFishCount();
  });
}

void Login_new::deauthorize() {
  if (!sessionOpen()) {
    queueMessage(kLoginFirst);
    return;
  }
  shell::deauthorize();
}
