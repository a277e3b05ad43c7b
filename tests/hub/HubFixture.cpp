#include "HubFixture.h"

#include <stdlib.h>

#include <filesystem>

#include "settings/Settings.h"
#include "shell/GameGlobals.h"
#include "shell/LifeClaims.h"
#include "shell/Login_new.h"
#include "shell/Notification.h"
#include "shell/RequestCell.h"
#include "shell/RequestScene.h"
#include "shell/RequestTable.h"
#include "social/facebook/Helper.h"
#include "social/facebook/Session.h"
#include "tessaroo/java/JavaVm.h"
#include "tessaroo/java/JvmTestEnvironment.h"

static ::testing::Environment* const kJvm =
    ::testing::AddGlobalTestEnvironment(new tessaroo::java::JvmTestEnvironment());

namespace hubtest {

void HubTest::SetUp() {
  ASSERT_NE(tessaroo::java::JavaVm::get(), nullptr);
  ASSERT_TRUE(social::jni::Helper::registerNatives(tessaroo::java::JavaVm::env()));
  char pattern[] = "/tmp/hub_test_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  _folder = pattern;
  engine::Clock::setFixedLocalTime(2015, 3, 5);
  engine::Log::clear();
  StandIn::reset();
  StandIn::addAccount(kAda, "Ada Lovelace", "Ada", "Lovelace", true);
  StandIn::addAccount(kBen, "Ben Okri", "Ben", "Okri", true);
  StandIn::addAccount(kCy, "Cy Twombly", "Cy", "Twombly", true);
  StandIn::addAccount(kEve, "Eve Arden", "Eve", "Arden", true);
  StandIn::addFriendship(kAda, kBen);
  StandIn::addFriendship(kAda, kCy);
  StandIn::setLoginAccount(kAda);
  launch();
}

void HubTest::TearDown() {
  stop();
  engine::Clock::useSystemTime();
  std::error_code ignored;
  std::filesystem::remove_all(_folder, ignored);
}

void HubTest::launch() {
  engine::Headless::Options options;
  options.writablePath = _folder + "/";
  options.resourcePath = TESSAROO_RESOURCES_DIR;
  options.seed = 11;
  options.startup = [] { engine_app_startup(); };
  ASSERT_TRUE(engine::Headless::start(options));
  tessaroo::java::JavaVm::installFrameHook();
  _started = true;
  ASSERT_NE(social::facebook::Session::peekActiveSession(), nullptr) << "the launch started no session";
  // A new process: no deletion is in flight.
  shell::LifeClaims::resetInFlight();
}

void HubTest::stop() {
  if (_started) engine::Headless::shutdown();
  _started = false;
}

void HubTest::relaunchOn(int year, int month, int day) {
  stop();
  engine::Clock::setFixedLocalTime(year, month, day);
  launch();
}

// ---- Time and input ----

void HubTest::frames(int count) {
  for (int i = 0; i < count; ++i) engine::Headless::stepFrame();
}

void HubTest::advance(double seconds) { engine::Headless::advance(seconds); }

void HubTest::tap(engine::Node* node) {
  ASSERT_NE(node, nullptr);
  engine::Headless::tap(engine::Headless::centerOf(node));
  frames();
}

void HubTest::tapText(const std::string& text) {
  engine::Label* label = engine::Headless::findLabelWithText(text);
  ASSERT_NE(label, nullptr) << "no label \"" << text << "\" on screen";
  tap(label);
}

void HubTest::tapDesign(float x, float y) {
  engine::Headless::tap(engine::Vec2(x, y));
  frames();
}

void HubTest::back() {
  engine::Headless::pressBack();
  frames();
}

// ---- Moving through the game ----

void HubTest::toHub() {
  advance(1.5);
  tapText("Play");
  ASSERT_TRUE(framesUntil([this] { return dynamic_cast<Login_new*>(engine::Director::getInstance()->getRunningScene()); }))
      << "the hub did not come";
}

void HubTest::signIn() {
  tapText("LOG IN WITH FACEBOOK ");
  ASSERT_TRUE(framesUntil([this] { return showsText("Logout") && showsText("Welcome Ada Lovelace"); }))
      << "the sign-in did not reach the hub";
}

void HubTest::signOut() {
  tapText("Logout");
  ASSERT_TRUE(framesUntil([this] { return showsText("LOG IN WITH FACEBOOK "); }));
}

void HubTest::toRequests() {
  tapText("View Request");
  ASSERT_TRUE(framesUntil([this] { return dynamic_cast<RequestScene*>(engine::Director::getInstance()->getRunningScene()); }))
      << "the life-request scene did not come";
  settleSocial();
}

void HubTest::settleSocial() {
  framesUntil([] { return StandIn::pendingDeliveries() == 0; });
  frames(2);
}

// ---- What the player sees ----

engine::Scene* HubTest::shown() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) return transition->getInScene();
  return scene;
}

std::vector<std::string> HubTest::messages() {
  std::vector<std::string> texts;
  for (const auto& message : Notification::getInstance()->queue()) texts.push_back(message.text);
  return texts;
}

bool HubTest::messageQueued(const std::string& text) {
  for (const std::string& queued : messages()) {
    if (queued == text) return true;
  }
  return false;
}

RequestTable* HubTest::list() {
  auto* scene = shownAs<RequestScene>();
  return scene ? scene->list() : nullptr;
}

RequestCell* HubTest::row(std::size_t index) {
  RequestTable* table = list();
  if (!table) return nullptr;
  return dynamic_cast<RequestCell*>(table->tableView()->cellAtIndex(static_cast<ssize_t>(index)));
}

std::vector<std::string> HubTest::rows() {
  std::vector<std::string> texts;
  RequestTable* table = list();
  if (!table) return texts;
  for (std::size_t i = 0; i < table->requests().size(); ++i) {
    RequestCell* cell = row(i);
    texts.push_back(cell ? cell->nameLabel()->getString() + "|" + cell->actionLabel()->getString() : "<off screen>");
  }
  return texts;
}

void HubTest::tapRow(std::size_t index) {
  RequestCell* cell = row(index);
  ASSERT_NE(cell, nullptr) << "no row " << index;
  tap(cell->nameLabel());
}

void HubTest::tapClose(std::size_t index) {
  RequestCell* cell = row(index);
  ASSERT_NE(cell, nullptr) << "no row " << index;
  tap(cell->closeButton());
}

// ---- Stored state ----

int HubTest::lives() { return Settings::getInstance()->totalFish(); }

int HubTest::claimsToday() { return engine::UserDefault::getInstance()->getIntegerForKey(TODAY_CLAIM, 0); }

void HubTest::setClaimsToday(int count) {
  engine::UserDefault::getInstance()->setIntegerForKey(TODAY_CLAIM, count);
  engine::UserDefault::getInstance()->flush();
}

void HubTest::addLives(int n) { Settings::getInstance()->addFish(n); }

void HubTest::spendLives(int n) {
  for (int i = 0; i < n; ++i) Settings::getInstance()->eatFish(1);
}

}  // namespace hubtest
