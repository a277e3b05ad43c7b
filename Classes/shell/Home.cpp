/*
 * Builds a sample screen that tries out the social library with a column of text buttons, a
 * greeting, an avatar and a life count. Buttons hand their work to the shell helpers or to the
 * Facebook service, most of them only after a check for an open session. Log-in changes, user
 * details, friends and photos come back as custom events, whose handlers read the services again
 * and refresh the labels. The listeners are registered in init and dropped in onExit, while
 * onEnter brings the texts up to date.
 */
#include "Home.h"

#include "Notification.h"
#include "RequestScene.h"
#include "SceneFrame.h"
#include "SocialActions.h"
#include "settings/Settings.h"
#include "social/facebook/Facebook.h"
#include "social/facebook/GraphUser.h"
#include "social/facebook/PhotoLoader.h"
#include "social/facebook/Session.h"
#include "social/facebook/TwitterAndroid.h"
#include "social/utils/StringUtils.h"

using namespace engine;
using social::facebook::Facebook;
using social::facebook::GraphUser;
using social::facebook::PhotoLoader;
using social::facebook::Session;

const char* const Home::kShareLink = "http://127.0.0.1/social-sample";
const char* const Home::kTweetText =
    "Try the social library for your game: sign-in, sharing and requests in a few lines. "
    "http://127.0.0.1/social-sample";
const char* const Home::kTweetPicture = "HelloWorld.png";

namespace {

constexpr float W = shell::kDesignWidth;
constexpr float H = shell::kDesignHeight;
constexpr float kPictureSize = 128.0f;
const char* const kLoginText = "Login ";
const char* const kLogoutText = "Logout";
const char* const kLoginFirst = "Login first";

// No session exists before the Java side has made one: counted as signed out.
Session* activeSession() { return Session::peekActiveSession(); }

// Asked anew on each call and not kept in a flag, so greeting, avatar and button text follow the
// session as it is now.
bool sessionOpen() {
  Session* session = activeSession();
  return session != nullptr && session->isOpened();
}

// Queues the message; false when the player is not signed in.
bool requireSession() {
  if (sessionOpen()) return true;
  Notification::getInstance()->show(kLoginFirst, 2.0f, Vec2(0, 0), NotificationAnchorTop);
  return false;
}

// The sample shown now, if any: a dialog may answer after its scene has gone.
Home* shownHome() { return dynamic_cast<Home*>(Director::getInstance()->getRunningScene()); }

}  // namespace

Home* Home::create() {
  Home* home = new Home();
  // The building's result is not looked at.
  home->init();
  // From here the autorelease pool owns the scene, so a caller that keeps it must retain it or
  // hand it to the director.
  home->autorelease();
  return home;
}

Home::~Home() = default;

bool Home::init() {
  Scene::init();

  EventDispatcher* dispatcher = getEventDispatcher();
  const struct {
    const std::string& name;
    void (Home::*handler)(EventCustom*);
  } events[] = {
      {social::facebook::FacebookLoginStatusChangedNotification, &Home::onSessionStateChanged},
      {social::facebook::FacebookUserDetailDidFetchNotification, &Home::onUserDetailFetched},
      {social::facebook::FacebookFriendsDidFetchNotification, &Home::onFriendsFetched},
      {social::facebook::PhotoLoaderLoadedNotification, &Home::onPhotoDownloaded},
  };
  for (const auto& entry : events) {
    // Copied into a local so the lambda captures the pointer by value; the table is gone by the
    // time an event arrives.
    auto handler = entry.handler;
    EventListenerCustom* listener =
        EventListenerCustom::create(entry.name, [this, handler](EventCustom* event) { (this->*handler)(event); });
    // The scene is the listeners' target, which lets onExit remove them all in one call.
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
  }

  _greetingLabel = Label::createWithTTF("Hello", shell::kMenuFont, 40);
  _greetingLabel->setPosition(Vec2(W / 2, H - 44));
  addChild(_greetingLabel);

  _avatar = Sprite::create("info-box.png");
  if (_avatar) {
    _avatar->setPosition(Vec2(W - 80, H - 80));
    addChild(_avatar);
  }

  _lifeLabel = Label::createWithTTF(" ", shell::kMenuFont, 30);
  _lifeLabel->setPosition(Vec2(W / 2, _greetingLabel->getPositionY() - 50));
  addChild(_lifeLabel);
  // Needs _lifeLabel to exist already; without it the call returns and the label stays blank.
  updateFishCount();

  Menu* menu = Menu::create();
  // With the menu at the origin, item positions are plain scene coordinates.
  menu->setPosition(Vec2(0, 0));
  addChild(menu);

  // The size applies to the font items created after it, so it comes before the loop and also
  // covers "Deauthorize" and "Next>>".
  MenuItemFont::setFontSize(40);
  const struct {
    const char* text;
    void (Home::*action)();
  } buttons[] = {
      {"Share Link", &Home::shareLink},
      {"Share Status", &Home::shareStatus},
      {"Catch a fish", &Home::shareOpenGraph},
      {"Fetch User Detail", &Home::fetchUserDetail},
      {"Fetch Friends", &Home::fetchFriends},
      {"Fetch Invitable Friends", &Home::fetchInvitableFriends},
      {"Fetch Permissions", &Home::fetchPermissions},
      {"Request publish", &Home::requestPublish},
      {"Tweet", &Home::tweet},
  };
  // With a height of 1024 the first button sits at 812 and the ninth at 812 - 8 * 75 = 212, above
  // the sign-in line at 120; a tenth would land at 137 and overlap it.
  float y = H / 2 + 300;
  for (const auto& button : buttons) {
    auto action = button.action;
    MenuItemFont* item = MenuItemFont::create(button.text, [this, action](Ref*) { (this->*action)(); });
    item->setPosition(Vec2(W / 2, y));
    menu->addChild(item);
    y -= 75;
  }

  // Kept in a field because updateUI swaps its text between log-in and log-out.
  _signInLabel = Label::createWithTTF(kLoginText, shell::kMenuFont, 40);
  MenuItemLabel* signIn = MenuItemLabel::create(_signInLabel, [this](Ref*) { login(); });
  signIn->setPosition(Vec2(W / 2, 120));
  menu->addChild(signIn);

  MenuItemFont* deauthorizeItem = MenuItemFont::create("Deauthorize", [this](Ref*) { deauthorize(); });
  deauthorizeItem->setPosition(Vec2(W / 2, 50));
  menu->addChild(deauthorizeItem);

  MenuItemFont* nextItem = MenuItemFont::create("Next>>", [this](Ref*) { next(); });
  // Items are placed by their centre, so half the width puts the right edge on the screen's edge.
  nextItem->setPosition(Vec2(W - nextItem->getContentSize().width / 2, 50));
  menu->addChild(nextItem);
  return true;
}

void Home::onEnter() {
  Scene::onEnter();
  updateUI();
}

void Home::onExit() {
  Scene::onExit();
  // Later events no longer reach the handlers, which use this scene; init alone registers them, so
  // each showing takes a new scene from create().
  getEventDispatcher()->removeEventListenersForTarget(this);
}

// ---- Sharing ---------------------------------------------------------------------------

void Home::shareLink() { shell::shareLink(kShareLink); }

void Home::shareStatus() { shell::shareStatus(); }

void Home::shareOpenGraph() {
  // The callback captures no scene and looks up the running one; if that is not a Home, the
  // refresh is skipped.
  shell::shareOpenGraph([] {
    if (Home* home = shownHome()) home->updateFishCount();
  });
}

// ---- Graph requests --------------------------------------------------------------------

void Home::fetchUserDetail() {
  if (!requireSession()) return;
  // No callback is passed; the answer is picked up by onUserDetailFetched.
  Facebook::getInstance()->fetchUserDetails(nullptr);
}

void Home::fetchFriends() {
  if (!requireSession()) return;
  Facebook::getInstance()->fetchFriends(nullptr);
}

void Home::fetchInvitableFriends() {
  if (!requireSession()) return;
  shell::fetchInvitableFriends("Home::fetchInvitableFriends");
}

void Home::fetchPermissions() {
  if (!requireSession()) return;
  shell::fetchPermissions();
}

void Home::requestPublish() {
  if (!requireSession()) return;
  // requireSession has just passed, so the session handed over is not null.
  shell::requestPublish(activeSession(), [](const std::string& text) {
    Notification::getInstance()->show(text, 2.0f, Vec2(0, 0), NotificationAnchorTop);
  });
}

void Home::tweet() {
  // Needs no open session, unlike the graph requests.
  social::twitter::Twitter::tweet(kTweetText, FileUtils::getInstance()->fullPathForFilename(kTweetPicture), nullptr);
}

// ---- Signing in and out ----------------------------------------------------------------

void Home::login() { shell::toggleSignIn("Home::login"); }

void Home::deauthorize() {
  if (!requireSession()) return;
  shell::deauthorize();
}

void Home::next() {
  if (!requireSession()) return;
  shell::replaceScene(RequestScene::create(), shell::Slide::None);
}

// ---- Refreshing ------------------------------------------------------------------------

void Home::updateUI() {
  updateGreeting();
  updateAvatar();
  if (_signInLabel) _signInLabel->setString(sessionOpen() ? kLogoutText : kLoginText);
}

void Home::updateGreeting() {
  if (!_greetingLabel) return;
  if (!sessionOpen()) {
    _greetingLabel->setString("Hello guest!");
    return;
  }
  // The session can be open before the user's details have arrived, hence the general greeting.
  GraphUser* user = Facebook::getInstance()->getUser();
  _greetingLabel->setString(user ? "Hello " + user->getName() : std::string("Hello Facebook User"));
}

void Home::updateAvatar() {
  if (!_avatar) return;
  if (!sessionOpen()) {
    _avatar->setVisible(false);
    return;
  }
  GraphUser* user = Facebook::getInstance()->getUser();
  // When no texture comes back, the sprite keeps its present picture and is still made visible
  // below.
  Texture2D* texture = PhotoLoader::getInstance()->loadTexture(user ? user->getId() : "zz");
  if (texture) {
    const Size size = texture->getContentSize();
    _avatar->setTexture(texture);
    // Changing the texture leaves the old rectangle in place, so it is set to the full size of the
    // new picture.
    _avatar->setTextureRect(Rect(0, 0, size.width, size.height));
    // Scales by width to 128 units: a 256 wide picture gets 0.5, a 64 wide one 2. The height
    // follows the same factor, and a zero width is skipped to avoid dividing by it.
    if (size.width > 0) _avatar->setScale(kPictureSize / size.width);
  }
  _avatar->setVisible(true);
}

void Home::updateFishCount() {
  if (!_lifeLabel) return;
  _lifeLabel->setString("You have " + social::utils::StringUtils::toString(Settings::getInstance()->totalFish()) +
                        " fish(es)");
}

// ---- Events ----------------------------------------------------------------------------

void Home::onSessionStateChanged(EventCustom*) {
  // Fetches only while no user is known, so repeated status changes do not ask again once the
  // details are there. updateUI then runs without waiting for the answer.
  if (sessionOpen() && Facebook::getInstance()->getUser() == nullptr) fetchUserDetail();
  updateUI();
}

void Home::onUserDetailFetched(EventCustom*) {
  updateGreeting();
  updateAvatar();
  GraphUser* user = Facebook::getInstance()->getUser();
  // Comes after the refresh, which shows what is at hand; the finished download raises the photo
  // event, and onPhotoDownloaded then updates the avatar again.
  if (user) PhotoLoader::getInstance()->download(user->getId(), static_cast<int>(kPictureSize));
}

void Home::onFriendsFetched(EventCustom*) {
  // Friends are only written to the log; the name goes in as an argument, so a percent sign in it
  // is not read as a format.
  for (GraphUser* user : Facebook::getInstance()->getFriends()) log("%s", user->getName().c_str());
}

// The event is not examined: whichever photo finished, the avatar is looked up again by the user's
// own id.
void Home::onPhotoDownloaded(EventCustom*) { updateAvatar(); }
