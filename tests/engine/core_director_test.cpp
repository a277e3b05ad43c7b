/*
 * Drives the director frame by frame without a display and checks when scenes are entered, left
 * and destroyed. Probe scenes write these events into a shared journal, so one string comparison
 * checks both what happened and in which order. Scene changes are only requested at first and take
 * effect in the next frame, which is why the tests step time before looking. The last test starts
 * the engine itself, through an application of its own.
 */
#include "core_fixture.h"

using namespace engine;

TEST_F(CoreTest, LastSceneReplacementOfAFrameWinsAndTheEarlierSceneIsDroppedUnseen) {
  director()->runWithScene(ProbeScene::make(&journal, "a"));
  director()->replaceScene(ProbeScene::make(&journal, "b"));
  director()->replaceScene(ProbeScene::make(&journal, "c"));
  EXPECT_EQ(director()->getRunningScene()->getName(), "a");  // nothing before the next step

  frames(1);
  EXPECT_EQ(director()->getRunningScene()->getName(), "c");
  // "b" is destroyed without ever being entered. Both discarded scenes are released only after "c"
  // has been entered.
  EXPECT_EQ(journal, "a:enter a:exit c:enter a:destroyed b:destroyed ");
}

// At 60 frames a second, 0.5 seconds are 30 frames: one to begin, 28 still sliding, and one more
// that ends it. The old scene exits only in that last frame.
TEST_F(CoreTest, HalfSecondSlideEndsInItsThirtiethFrame) {
  director()->runWithScene(ProbeScene::make(&journal, "old"));
  ProbeScene* next = ProbeScene::make(&journal, "new");
  director()->replaceScene(TransitionSlideInB::create(0.5f, next));

  frames(1);
  ASSERT_TRUE(director()->isInTransition());
  EXPECT_LT(next->getPositionY(), 0.0f);  // coming up from below
  EXPECT_EQ(journal, "old:enter new:enter ");  // both scenes exist during the slide

  frames(28);
  EXPECT_TRUE(director()->isInTransition());
  frames(1);
  EXPECT_FALSE(director()->isInTransition());
  EXPECT_EQ(director()->getRunningScene(), next);
  // Must be exactly zero, so the slide has to set the final position and not leave a rounding
  // remainder.
  EXPECT_EQ(next->getPosition(), Vec2::ZERO);
  EXPECT_EQ(journal, "old:enter new:enter old:exit old:destroyed ");
}

TEST_F(CoreTest, SlidesComeFromTheirEdges) {
  struct Case {
    Scene* (*make)(Scene*);
    // Unit vector from the centre towards the edge the scene comes from.
    Vec2 direction;
  };
  const Case cases[] = {
      {[](Scene* s) -> Scene* { return TransitionSlideInB::create(0.5f, s); }, Vec2(0, -1)},
      {[](Scene* s) -> Scene* { return TransitionSlideInT::create(0.5f, s); }, Vec2(0, 1)},
      {[](Scene* s) -> Scene* { return TransitionSlideInL::create(0.5f, s); }, Vec2(-1, 0)},
      {[](Scene* s) -> Scene* { return TransitionSlideInR::create(0.5f, s); }, Vec2(1, 0)},
  };
  runScene();
  for (const Case& c : cases) {
    Scene* next = Scene::create();
    director()->replaceScene(c.make(next));
    frames(1);
    Vec2 p = next->getPosition();
    // The dot product is positive when the scene lies on the expected side. From below, y is
    // negative and so is the direction, which gives a positive product.
    EXPECT_GT(p.x * c.direction.x + p.y * c.direction.y, 0.0f);
    Headless::advance(0.5);
    EXPECT_EQ(director()->getRunningScene(), next);
  }
}

// Five of the 30 frames have passed when the next change is asked for. The journal shows "a"
// leaving and being destroyed before "c" enters, so three scenes are never live together.
TEST_F(CoreTest, ReplacingDuringASlideFinishesItFirst) {
  director()->runWithScene(ProbeScene::make(&journal, "a"));
  director()->replaceScene(TransitionSlideInB::create(0.5f, ProbeScene::make(&journal, "b")));
  frames(5);
  director()->replaceScene(TransitionSlideInT::create(0.5f, ProbeScene::make(&journal, "c")));
  frames(1);
  EXPECT_EQ(journal, "a:enter b:enter a:exit a:destroyed c:enter ");
  Headless::advance(0.5);
  EXPECT_EQ(director()->getRunningScene()->getName(), "c");
  EXPECT_EQ(journal, "a:enter b:enter a:exit a:destroyed c:enter b:exit b:destroyed ");
}

TEST_F(CoreTest, NotificationNodeRunsItsActionsAcrossSceneChanges) {
  runScene();
  Node* note = Node::create();
  director()->setNotificationNode(note);
  // The node is added to no scene that would enter it, so the test marks it as running itself.
  note->setRunning(true);
  note->runAction(MoveTo::create(1.0f, Vec2(100, 0)));
  director()->replaceScene(TransitionSlideInB::create(0.5f, Scene::create()));
  // The move takes one second and the slide half of that, so the scene changes while the action is
  // still under way.
  Headless::advance(1.0);
  EXPECT_EQ(director()->getNotificationNode(), note);
  EXPECT_EQ(note->getPosition(), Vec2(100, 0));
}

TEST_F(CoreTest, StoppedAnimationCountsNothingAndEndStopsTheLoop) {
  runScene();
  int ticks = 0;
  director()->getRunningScene()->schedule([&](float) { ++ticks; }, "tick");
  director()->stopAnimation();
  frames(10);
  // The frame counter stands still too, so stopped time is not made up for later: two frames after
  // the restart give exactly two ticks.
  EXPECT_EQ(frame(), 0u);
  EXPECT_EQ(ticks, 0);
  director()->startAnimation();
  frames(2);
  EXPECT_EQ(ticks, 2);

  director()->end();
  frames(3);
  EXPECT_TRUE(Headless::hasEnded());
  EXPECT_EQ(ticks, 2);
}

// Until a design size is set, the window size equals the frame size. Afterwards it is the design
// size, the frame stays as it was, and the vertical scale is 1136 / 1024, about 1.109.
TEST_F(CoreTest, ExactFitMakesTheWindowTheDesignSize) {
  director()->getOpenGLView()->setFrameSize(640, 1136);
  EXPECT_EQ(director()->getWinSize(), Size(640, 1136));
  director()->getOpenGLView()->setDesignResolutionSize(768, 1024, ResolutionPolicy::EXACT_FIT);
  EXPECT_EQ(director()->getWinSize(), Size(768, 1024));
  EXPECT_EQ(director()->getOpenGLView()->getFrameSize(), Size(640, 1136));
  EXPECT_FLOAT_EQ(director()->getOpenGLView()->getScaleY(), 1136.0f / 1024.0f);
}

// The start-up hook creates the delegate; start launches it; background and foreground reach it.
class TestApp : public Application {
 public:
  // Static because the start-up hook builds the application without arguments. It must point to a
  // live string before start is called.
  static std::string* journal;
  bool applicationDidFinishLaunching() override {
    *journal += "launch ";
    Director::getInstance()->runWithScene(Scene::create());
    return true;
  }
  void applicationDidEnterBackground() override {
    *journal += "background ";
    Director::getInstance()->stopAnimation();
  }
  void applicationWillEnterForeground() override {
    *journal += "foreground ";
    Director::getInstance()->startAnimation();
  }
  void initGLContextAttrs() override {
    *journal += "attrs ";
    GLContextAttrs attrs;
    attrs.depthBits = 24;
    GLView::setGLContextAttrs(attrs);
  }
};
std::string* TestApp::journal = nullptr;

TEST(HeadlessStartTest, StartupHookCreatesTheApplicationWhichLaunchesAndPauses) {
  testsupport::TempDir dir;
  std::string journal;
  TestApp::journal = &journal;
  Headless::Options options;
  options.writablePath = dir.path();
  options.startup = [&] {
    journal += "startup ";
    // The pointer is not kept here; after shutdown getInstance() returns null.
    new TestApp();
  };
  ASSERT_TRUE(Headless::start(options));
  EXPECT_NE(Director::getInstance()->getRunningScene(), nullptr);
  Headless::enterBackground();
  EXPECT_FALSE(Director::getInstance()->isAnimating());
  Headless::enterForeground();
  EXPECT_TRUE(Director::getInstance()->isAnimating());
  // The context attributes are asked for after the hook has run but before the launch, so that is
  // the place to set them.
  EXPECT_EQ(journal, "startup attrs launch background foreground ");
  Headless::shutdown();
  EXPECT_EQ(Application::getInstance(), nullptr);
}
