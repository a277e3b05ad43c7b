// The scene frame on its own: design ratios on other screens, the lives guard conditions,
// the delayed navigation and its cancellation, and the back-key start of every handler.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "shell/GameGlobals.h"
#include "shell/SceneFrame.h"

namespace {

// The engine alone, no application: a screen of the given size with no design resolution.
class SceneFrameTest : public ::testing::Test {
 protected:
  // Each test calls this itself, because the window size decides the ratios under test. The order
  // is fixed: the engine has to run before the layer and scene are created, and the frame comes
  // last because it is built on the layer.
  void start(float width, float height) {
    engine::Headless::Options options;
    options.windowWidth = width;
    options.windowHeight = height;
    char pattern[] = "/tmp/frame_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    _folder = pattern;
    options.writablePath = _folder + "/";
    ASSERT_TRUE(engine::Headless::start(options));
    _layer = engine::Layer::create();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(_layer);
    engine::Director::getInstance()->runWithScene(scene);
    _frame = std::make_unique<shell::SceneFrame>(_layer);
  }
  void SetUp() override { resetGameGlobals(); }
  void TearDown() override {
    // The frame was built on a layer that belongs to the engine's scene, so it goes first, while
    // the engine is still running.
    _frame.reset();
    engine::Headless::shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
    resetGameGlobals();
  }

  std::string _folder;
  engine::Layer* _layer = nullptr;
  std::unique_ptr<shell::SceneFrame> _frame;
};

TEST_F(SceneFrameTest, RatiosComeFromTheWindowSize) {
  start(1080, 1920);
  EXPECT_FLOAT_EQ(shell::widthRatio(), 1080.0f / 768.0f);
  EXPECT_FLOAT_EQ(shell::heightRatio(), 1920.0f / 1024.0f);
  // The ratios are 1.40625 and 1.875, so their average is 1.640625. The design point below uses
  // each axis's own ratio instead: 384 * 1.40625 = 540 and 512 * 1.875 = 960.
  EXPECT_FLOAT_EQ(shell::averageScale(), (1080.0f / 768.0f + 1920.0f / 1024.0f) / 2.0f);
  EXPECT_EQ(shell::designPoint(384, 512), engine::Vec2(540.0f, 960.0f));
}

TEST_F(SceneFrameTest, TheEntrySlideStartsOffScreenAndEndsAfterOneSecond) {
  start(1536, 2048);
  engine::Node* node = engine::Node::create();
  _layer->addChild(node);
  shell::runEntrySlide(node, 384, 742);
  // Both ratios are 2 here, so the slide ends at (768, 1484). It starts at the same height and
  // 2000 to the left: 768 - 2000 = -1232.
  EXPECT_EQ(node->getPosition(), engine::Vec2(-1232.0f, 1484.0f));
  engine::Headless::advance(0.99);
  EXPECT_FALSE(shell::isIdle(node));
  engine::Headless::advance(0.02);
  EXPECT_TRUE(shell::isIdle(node));
  EXPECT_EQ(node->getPosition(), engine::Vec2(768.0f, 1484.0f));
}

TEST_F(SceneFrameTest, LivesGuardConditions) {
  start(768, 1024);
  // For a guest only the guest lives count: at zero or below both forms fire, whatever the login
  // and the stored lives. For anyone else with no stored lives, the entry form fires when signed
  // out and the leave form when signed in.
  const struct {
    int totalLife;
    bool login;
    bool guest;
    int guestLife;
    bool entry;
    bool leave;
  } cases[] = {
      {0, false, false, 1, true, false},  {0, true, false, 1, false, true},  {1, true, false, 1, false, false},
      {1, false, false, 1, false, false}, {0, false, true, 1, false, false}, {0, true, true, 1, false, false},
      {5, false, true, 0, true, true},    {5, true, true, -2, true, true},   {5, false, false, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "lives " << c.totalLife << " login " << c.login << " guest " << c.guest
                                    << " guest lives " << c.guestLife);
    // All four globals are set for each row, so nothing carries over from the row before.
    TotalLife = c.totalLife;
    isLogin = c.login;
    isPlayAsGaust = c.guest;
    GuestLife = c.guestLife;
    EXPECT_EQ(shell::entryGuardFires(), c.entry);
    EXPECT_EQ(shell::leaveGuardFires(), c.leave);
  }
}

TEST_F(SceneFrameTest, TheNavigationRunsOnceFourTenthsLater) {
  start(768, 1024);
  int runs = 0;
  _frame->scheduleNavigation([&runs] { ++runs; });
  EXPECT_TRUE(_frame->isNavigationPending());
  // The two steps bracket the 0.4 s delay: nothing has run at 0.39 s, and the action has run at
  // 0.41 s.
  engine::Headless::advance(0.39);
  EXPECT_EQ(runs, 0);
  engine::Headless::advance(0.02);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(_frame->isNavigationPending());
  engine::Headless::advance(1.0);
  EXPECT_EQ(runs, 1);
}

TEST_F(SceneFrameTest, LeavingCancelsAPendingNavigationAndBlocksLaterOnes) {
  start(768, 1024);
  int runs = 0;
  _frame->scheduleNavigation([&runs] { ++runs; });
  // Half of the delay has passed, so the action is still waiting when the scene leaves.
  engine::Headless::advance(0.2);
  EXPECT_TRUE(_frame->leaveTo(engine::Scene::create(), shell::Slide::FromTop));
  EXPECT_TRUE(_frame->hasLeft());
  EXPECT_FALSE(_frame->isNavigationPending());
  EXPECT_FALSE(_frame->leaveTo(engine::Scene::create(), shell::Slide::FromTop)) << "one scene change only";
  _frame->scheduleNavigation([&runs] { ++runs; });
  // Long enough for both actions to have run, the cancelled one and the one scheduled after
  // leaving; the count stays 0.
  engine::Headless::advance(1.0);
  EXPECT_EQ(runs, 0);
}

TEST_F(SceneFrameTest, AMissingTargetChangesNothing) {
  start(768, 1024);
  EXPECT_FALSE(_frame->leaveTo(nullptr, shell::Slide::FromBottom));
  // A refused change does not mark the frame as left, so a later call with a real scene is not
  // shut out by this one.
  EXPECT_FALSE(_frame->hasLeft());
  EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
}

TEST_F(SceneFrameTest, TheKeyHandlerStartLogsAndAcceptsOnlyTheBackKey) {
  start(768, 1024);
  EXPECT_TRUE(_frame->isBackKeyRelease(engine::EventKeyboard::KeyCode::KEY_BACK));
  EXPECT_TRUE(engine::Log::contains("Key with keycode 6 released"));
  EXPECT_FALSE(_frame->isBackKeyRelease(engine::EventKeyboard::KeyCode::KEY_ENTER));
  _frame->leaveTo(engine::Scene::create(), shell::Slide::None);
  EXPECT_FALSE(_frame->isBackKeyRelease(engine::EventKeyboard::KeyCode::KEY_BACK)) << "a scene that left ignores it";
}

TEST_F(SceneFrameTest, TheKeyListenerReachesTheHandler) {
  start(768, 1024);
  std::vector<int> released;
  _frame->installKeyListener(
      [&released](engine::EventKeyboard::KeyCode code, engine::Event*) { released.push_back(static_cast<int>(code)); });
  engine::Headless::pressBack();
  // One press gives exactly one call, with the same code 6 that the key handler start logs.
  EXPECT_EQ(released, std::vector<int>{6});
}

TEST_F(SceneFrameTest, ThePressPulseGoesToOnePointTwoAndBack) {
  start(1536, 2048);
  engine::Node* node = engine::Node::create();
  _layer->addChild(node);
  node->setScale(2.0f);
  shell::runPressPulse(node, 2.0f);
  engine::Headless::advance(0.2);
  // The pulse is relative to the scale passed in: 2.0 * 1.2 = 2.4 after 0.2 s, then back to 2.0
  // after another 0.2 s. A node on a scaled screen therefore keeps its size.
  EXPECT_NEAR(node->getScale(), 2.4f, 1e-3f);
  engine::Headless::advance(0.2);
  EXPECT_NEAR(node->getScale(), 2.0f, 1e-3f);
  EXPECT_TRUE(shell::isIdle(node));
}

}  // namespace
