/*
 * Builds the life-request screen and turns its button taps into fetches, request dialogs or scene
 * changes. init() lays out the background, the list and the menu, then starts a fetch; the answer
 * arrives as a notification whose listener reloads the list from the app-requests store. onEnter()
 * reloads it too, so requests already in the store show without waiting for that answer. The hub
 * and play buttons share _left, which lets just the first successful one replace the scene.
 */
#include "RequestScene.h"

#include "LevelScreen.h"
#include "Notification.h"
#include "RequestCell.h"
#include "RequestTable.h"
#include "SceneFrame.h"
#include "SceneTargets.h"
#include "settings/Settings.h"
#include "social/facebook/AppRequests.h"
#include "social/facebook/GraphRequest.h"
#include "social/facebook/Session.h"
#include "social/facebook/WebDialog.h"

using namespace engine;
using social::facebook::AppRequestTypeAskFor;
using social::facebook::AppRequestTypeSend;

namespace {

constexpr float kMessageSeconds = 2.0f;
const Color4B kButtonTextColor(96, 56, 19, 255);

void queueMessage(const std::string& text) { Notification::getInstance()->show(text, kMessageSeconds, Vec2(0, 0)); }

// Having no session at all counts the same as having one that is not open.
bool sessionOpen() {
  social::facebook::Session* session = social::facebook::Session::peekActiveSession();
  return session != nullptr && session->isOpened();
}

}  // namespace

RequestScene* RequestScene::create() {
  RequestScene* scene = new RequestScene();
  scene->init();
  scene->autorelease();
  return scene;
}

RequestScene::~RequestScene() {
  if (_list) _list->release();
}

bool RequestScene::init() {
  Scene::init();
  const float wr = shell::widthRatio();
  const float hr = shell::heightRatio();
  const float s = shell::averageScale();

  // The white layer lies under the picture, so the screen is plain white when addBackground()
  // finds no picture.
  LayerColor* white = LayerColor::create(Color4B(255, 255, 255, 255));
  addChild(white);
  shell::addBackground(white);

  // The callback holds a bare this, so onExit() has to remove the listener.
  EventListenerCustom* listener = EventListenerCustom::create(
      social::facebook::FacebookRequestsDidFetchNotification, [this](EventCustom*) { onRequestsFetched(); });
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

  Menu* menu = Menu::create();
  // With the menu at the origin, the design points given to addButton() are window positions as
  // well.
  menu->setPosition(Vec2(0, 0));
  addChild(menu);

  _list = RequestTable::create();
  // The scene's own reference, besides the one addChild() takes; the destructor gives it back.
  _list->retain();
  _list->setPosition(shell::designPoint(10.0f, 512.0f));
  _list->setScaleX(wr);
  _list->setScaleY(hr);
  addChild(_list);

  addButton(menu, "Button.png", "Fetch app requests", s, 384.0f, 200.0f, [this](Ref*) {
    shell::playTapSound();
    fetchRequests();
  });
  // This button and the next sit 185 design units either side of the centre: 384 - 185 = 199 and
  // 384 + 185 = 569. Scaling them by the width ratio keeps their size in step with that spacing.
  addButton(menu, "Button.png", "Ask for Life", wr, 199.0f, 295.0f, [this](Ref*) {
    shell::playTapSound();
    askforAFish();
  });
  addButton(menu, "Button.png", "Send a Life", wr, 569.0f, 295.0f, [this](Ref*) {
    shell::playTapSound();
    sendAFish();
  });
  addButton(menu, "LevelButton.png", nullptr, s, 75.0f, 200.0f, [this](Ref*) {
    shell::playTapSound();
    if (_left) return;
    engine::Scene* hub = shell::createHubScene();
    // Without a hub the scene stays and _left is still false, so a later tap can try again.
    if (!hub) return;
    _left = true;
    shell::replaceScene(hub, shell::Slide::FromTop);
  });
  addButton(menu, "PlayButton.png", nullptr, s, 693.0f, 200.0f, [this](Ref*) {
    shell::playTapSound();
    if (!sessionOpen()) {
      queueMessage("Login first");
      return;
    }
    // Tested after the session, so a signed-out player is told to log in even with no lives left.
    // The count is read here, not spent.
    if (Settings::getInstance()->totalFish() == 0) {
      queueMessage("Ask for a Life to Play");
      return;
    }
    if (_left) return;
    _left = true;
    shell::replaceScene(LevelScreen::createScene(), shell::Slide::FromBottom);
  });

  social::facebook::AppRequests::getInstance()->fetchAppRequests(nullptr);
  return true;
}

MenuItemSprite* RequestScene::addButton(Menu* menu, const char* picture, const char* text, float scale, float x,
                                        float y, const MenuCallback& callback) {
  // One picture serves as the normal and the pressed image.
  Sprite* face = Sprite::create(picture);
  if (!face) face = Sprite::create();
  MenuItemSprite* item = MenuItemSprite::create(face, face, callback);
  if (text) {
    Label* label = Label::createWithTTF(text, shell::kMenuFont, 30);
    label->setTextColor(kButtonTextColor);
    // The label is a child of the picture, so half the picture's size centres it: a 200 x 80
    // picture puts it at (100, 40).
    const Size size = face->getContentSize();
    label->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
    face->addChild(label);
  }
  item->setScale(scale);
  item->setPosition(shell::designPoint(x, y));
  menu->addChild(item);
  return item;
}

void RequestScene::onEnter() {
  Scene::onEnter();
  _list->reload();
}

void RequestScene::onExit() {
  Scene::onExit();
  getEventDispatcher()->removeEventListenersForTarget(this);
}

// Overridden and never scheduled.
void RequestScene::update(float) {}

void RequestScene::fetchRequests() { social::facebook::AppRequests::getInstance()->fetchAppRequests(nullptr); }

void RequestScene::askforAFish() {
  // This reference is released once the dialog is shown. No recipient is set, unlike in
  // RequestTable::sendAFish(), which answers one friend.
  auto* builder = new social::facebook::RequestDialogBuilder();
  builder->setType(AppRequestTypeAskFor)
      ->setMessage("Give me a Life!")
      ->setActionType("askfor")
      ->setData("count", "10")
      ->setObjectId(RequestTable::kLifeObjectId);
  builder->build()->show();
  builder->release();
}

void RequestScene::sendAFish() {
  auto* builder = new social::facebook::RequestDialogBuilder();
  builder->setType(AppRequestTypeSend)
      ->setMessage("Enjoy the Life!")
      ->setActionType("send")
      ->setObjectId(RequestTable::kLifeObjectId);
  builder->build()->show();
  builder->release();
}

void RequestScene::onRequestsFetched() { _list->reload(); }

void RequestScene::inviteFriends() {}

void RequestScene::ReloadTable() {}
