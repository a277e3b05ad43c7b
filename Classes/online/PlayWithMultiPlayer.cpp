#include "PlayWithMultiPlayer.h"

#include <cstdlib>

#include "online/ClientHandover.h"
#include "shell/GameGlobals.h"
#include "shell/LevelScreen.h"
#include "shell/LifeSpending.h"
#include "shell/SceneTargets.h"

using namespace engine;

// [SECTION] Settings and the multiplayer user name

namespace {

struct ServiceKeys {
  bool set = false;
  std::string apiKey;
  std::string secretKey;
};

ServiceKeys& serviceKeys() {
  static ServiceKeys keys;
  return keys;
}

// The scene that the client's four listener registrations refer to (the last one that connected).
PlayWithMultiPlayer* registeredScene = nullptr;

}  // namespace

void PlayWithMultiPlayer::setServiceKeys(std::string apiKey, std::string secretKey) {
  serviceKeys() = ServiceKeys{true, std::move(apiKey), std::move(secretKey)};
}

std::string genRandom() {
  log("USer Name : %s", strUserId.c_str());
  return strUserId;
}

// [SECTION] Creation

Scene* PlayWithMultiPlayer::createScene() {
  // No scene when the life could not be spent: the caller then stays where it is.
  PlayWithMultiPlayer* layer = create();
  return layer ? shell::sceneWithLayer(layer) : nullptr;
}

PlayWithMultiPlayer* PlayWithMultiPlayer::create() { return shell::initOrRelease(new PlayWithMultiPlayer()); }

// The scene shows the model's results under the same values.
static_assert(PlayWithMultiPlayer::kResultSeatLeft == online::TableRules::kResultSeatLeft, "one leave result");

PlayWithMultiPlayer::PlayWithMultiPlayer() = default;

// No answer or notification may reach a scene that no longer exists.
PlayWithMultiPlayer::~PlayWithMultiPlayer() {
  if (registeredScene != this) return;
  registeredScene = nullptr;
  if (Cloud::Client* c = Cloud::Client::getInstance()) {
    c->setConnectionRequestListener(online::handoverPending() ? online::handoverListener() : nullptr);
    c->setNotificationListener(nullptr);
    c->setRoomRequestListener(nullptr);
    c->setZoneRequestListener(nullptr);
  }
}

bool PlayWithMultiPlayer::init() {
  if (!Layer::init()) return false;
  setTouchMode(Touch::DispatchMode::ALL_AT_ONCE);
  currentSeat = 1;

  // Entering the online game costs a signed-in player one life, whether or not a game follows.
  // No game when that life could not be saved.
  if (!isPlayAsGaust && isLogin && !shell::spendLifeForGame()) return false;
  clientPending = true;
  browsing = false;
  selectedSlot = 0;

  const float wr = shell::widthRatio();
  const float hr = shell::heightRatio();
  background = shell::addBackground(this);

  chatPanel = Layer::create();
  chatPanel->setVisible(false);
  addChild(chatPanel, 5);

  topBar = Layer::create();
  topBar->setVisible(false);
  addChild(topBar, 0);

  backItem = MenuItemImage::create("btnBack.png", "btnBack.png", [this](Ref* sender) { menuLevel(sender); });
  backItem->setScale(wr);
  backItem->setTag(1);
  backItem->setEnabled(false);
  backMenu = Menu::create(backItem, nullptr);
  backMenu->setPosition(shell::designPoint(110, 960));
  topBar->addChild(backMenu);

  chatItem = MenuItemImage::create("btnChat.png", "btnChat.png", [this](Ref* sender) { menuUserInfo(sender); });
  chatItem->setScale(wr);
  chatItem->setTag(1);
  chatItem->setEnabled(false);
  chatMenu = Menu::create(chatItem, nullptr);
  chatMenu->setPosition(shell::designPoint(658, 960));
  topBar->addChild(chatMenu);

  turnLabel = Label::createWithTTF("Your Turn.", shell::kMenuFont, 32);
  turnLabel->setPosition(shell::designPoint(384, 960));
  turnLabel->setScale(wr, hr);
  turnLabel->setTextColor(Color4B(255, 255, 255, 255));
  topBar->addChild(turnLabel);

  buildChatPanel();
  showStartGameLayer();

  setScaleX(1.1f);
  setScaleY(0.9f);
  if (background) background->setScaleY(1.2f * hr);

  _frame.installKeyListener([this](EventKeyboard::KeyCode code, Event* event) { onKeyReleased(code, event); });
  return true;
}

void PlayWithMultiPlayer::update(float) {}

Cloud::Client* PlayWithMultiPlayer::client() const { return Cloud::Client::getInstance(); }

// Connects as soon as the client is free: an earlier scene may have left it connected or with an
// attempt still running, and `connect` would then be refused with no answer to wait for. The
// checks are counted over the scene's life, so a client that never frees ends them with a message.
void PlayWithMultiPlayer::connectWhenFree(float) {
  Cloud::Client* c = client();
  if (!c) return;
  if (!online::handoverPending()) {
    if (c->getState() == Cloud::ConnectionState::connected) c->disconnect();
    if (c->getState() == Cloud::ConnectionState::disconnected) {
      unschedule("connectWhenFree");
      c->connect(playerName);
      return;
    }
  }
  if (ConnectWaits <= 0) {
    unschedule("connectWhenFree");
    log("PlayWithMultiPlayer: the client did not become free");
    showNoConnection();
    return;
  }
  --ConnectWaits;
  if (!isScheduled("connectWhenFree")) {
    schedule([this](float dt) { connectWhenFree(dt); }, kClientCheckInterval, "connectWhenFree");
  }
}

// [SECTION] Connect step (the client set-up belongs to the scene's first connect)

void PlayWithMultiPlayer::showStartGameLayer() {
  const bool tableMode = OnlineGameType == 2 || OnlineGameType == 3;
  const int purpose = tableMode ? kPurposeCreate : kPurposeBrowse;

  if (!tableMode) {
    if (StartGameLayer* list = StartGameLayer::create()) {
      pushOverlay(list);
      addChild(list, 0);
      list->setScaleY(1.1f);
      const Size visible = Director::getInstance()->getVisibleSize();
      roomListView = ScrollView::create(Size(visible.width - 30, visible.height - 10));
      roomListView->setDirection(ScrollView::Direction::VERTICAL);
      roomListView->setPosition(Vec2(15, 5));
      roomListView->setContentSize(Size(visible.width - 30, visible.height - 10));
      shell::playTapSound();
    }
  }

  if (clientPending) {
    clientPending = false;
    ServiceKeys keys = serviceKeys();
    if (!keys.set) {
      const char* api = std::getenv("CLOUD_API_KEY");
      const char* secret = std::getenv("CLOUD_SECRET_KEY");
      keys.apiKey = api ? api : "";
      keys.secretKey = secret ? secret : "";
    }
    if (keys.apiKey.empty() || keys.secretKey.empty()) log("PlayWithMultiPlayer: the multiplayer service keys are not set");
    Cloud::Client::initialize(keys.apiKey, keys.secretKey, "");
    Cloud::Client* c = client();
    if (c) {
      c->setRecoveryAllowance(kRecoveryAllowanceSeconds);
      c->setConnectionRequestListener(this);
      c->setNotificationListener(this);
      c->setRoomRequestListener(this);
      c->setZoneRequestListener(this);
      registeredScene = this;
    }
    playerName = genRandom();
    connectPurpose = purpose;
    if (c) connectWhenFree(0);
  } else if (client()) {
    connectWhenFree(0);
  }

  if (!tableMode && roomListView && overlay) {
    roomListMenu = Menu::create();
    roomListMenu->setEnabled(false);
    roomListView->getContainer()->addChild(roomListMenu, 100);
    overlay->addChild(roomListView);
    roomListView->setVisible(false);
    roomListView->setTouchEnabled(false);
  }
}

// [SECTION] Exits

void PlayWithMultiPlayer::onKeyReleased(EventKeyboard::KeyCode keyCode, Event*) {
  if (!_frame.isBackKeyRelease(keyCode)) return;
  online::leaveClient();
  _frame.leaveTo(shell::createOnlineMenuScene(), shell::Slide::FromTop);
}

void PlayWithMultiPlayer::menuLevel(Ref* sender) {
  MenuItem* item = dynamic_cast<MenuItem*>(sender);
  if (!item || _frame.hasLeft()) return;
  setTouchEnabled(false);
  shell::playTapSound();
  menuAction = item->getTag();
  const float wr = shell::widthRatio();
  item->runAction(Sequence::create(ScaleTo::create(0.2f, 1.2f * wr), ScaleTo::create(0.2f, wr), nullptr));
  for (MenuItemImage* button : {backItem, chatItem, userItem}) {
    if (button) button->setEnabled(false);
  }
  _frame.scheduleNavigation([this] { goToLevel(0); });
}

void PlayWithMultiPlayer::goToLevel(float) {
  if (Cloud::Client* c = client()) {
    c->leaveRoom(strRoomId);
    online::leaveClient();
  }
  if (menuAction == 0) return;
  if (_frame.runLeaveGuard()) return;
  if (menuAction == 1) {
    _frame.leaveTo(LevelScreen::createScene(), shell::Slide::FromTop);
  } else if (menuAction == 10) {
    _frame.leaveTo(shell::createOnlineMenuScene(), shell::Slide::FromBottom);
  }
}

void PlayWithMultiPlayer::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
  if (!touches.empty()) (void)touches.front()->getLocation();
}

void PlayWithMultiPlayer::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
  if (!touches.empty()) (void)touches.front()->getLocation();
}

void PlayWithMultiPlayer::setTouche(float on) { setTouchEnabled(on != 0); }

void PlayWithMultiPlayer::setToucheOff(float seconds) {
  setTouchEnabled(false);
  unschedule("setTouche");
  scheduleOnce([this](float) { setTouche(1); }, seconds, "setTouche");
}
