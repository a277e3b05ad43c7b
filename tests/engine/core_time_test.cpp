/*
 * Checks when timers, actions and queued functions run, measured in virtual frames of a sixtieth
 * of a second, so no test waits for real time. Callbacks store the frame number or count their
 * calls while the test steps frames or advances by seconds, and the results are compared exactly.
 * The frame number counts from the engine start, and scheduling happens before the first step, so
 * it also equals the steps since scheduling. Other tests cover end values, cancelling from inside
 * a callback, and nodes that join or leave the scene.
 */
#include <cmath>
#include <functional>

#include "core_fixture.h"

using namespace engine;

TEST_F(CoreTest, OneShotFiresInTheStepThatReachesItsDelay) {
  Scene* scene = runScene();
  std::vector<unsigned int> fired;
  scene->scheduleOnce([&](float) { fired.push_back(frame()); }, 0.4f, "later");
  // A delay of 0.4 s is 24 frames (0.4 x 60). Stopping at 23 shows it does not fire early, and the
  // next step shows that rounding does not push it to 25.
  frames(23);
  EXPECT_TRUE(fired.empty());
  frames(1);
  EXPECT_EQ(fired, std::vector<unsigned int>{24});
  // Another full second proves that the timer fired once and that its key was released.
  frames(60);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_FALSE(scene->isScheduled("later"));
}

TEST_F(CoreTest, RepeatingSelectorKeepsItsPeriodAndStopsWhenUnscheduled) {
  Scene* scene = runScene();
  std::vector<unsigned int> fired;
  scene->schedule([&](float) { fired.push_back(frame()); }, 2.0f, "poll");
  Headless::advance(6.0);
  // A period of 2 s is 120 frames, so 6 s hold three calls. Exact multiples show that no drift
  // builds up from one period to the next.
  EXPECT_EQ(fired, (std::vector<unsigned int>{120, 240, 360}));
  scene->unschedule("poll");
  Headless::advance(4.0);
  EXPECT_EQ(fired.size(), 3u);
}

TEST_F(CoreTest, SelectorMayCancelAndRescheduleItsOwnKey) {
  Scene* scene = runScene();
  int calls = 0;
  // The function is kept in a named std::function so that it can pass itself on, and it refers to
  // that variable, which must therefore outlive the last call.
  std::function<void(float)> again = [&](float) {
    ++calls;
    // The key is dropped while its own callback is running and then used again at once. The calls
    // fall at 0.5, 1.0 and 1.5 s, so the 2 s advance leaves room for a fourth that must not come.
    scene->unschedule("again");
    if (calls < 3) scene->scheduleOnce(again, 0.5f, "again");
  };
  scene->scheduleOnce(again, 0.5f, "again");
  Headless::advance(2.0);
  EXPECT_EQ(calls, 3);
}

TEST_F(CoreTest, TimersAndActionsWaitForTheirNodeToRun) {
  runScene();
  Node* loose = Node::create();
  int calls = 0;
  loose->scheduleOnce([&](float) { ++calls; }, 0.1f, "k");
  loose->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
  // These 30 frames are half a second, five times both durations, yet nothing may happen while the
  // node is outside the running scene.
  frames(30);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(loose->getPosition(), Vec2::ZERO);
  // Joining the scene starts both, and 0.1 s is then enough to finish the timer and the move.
  director()->getRunningScene()->addChild(loose);
  Headless::advance(0.1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(loose->getPosition(), Vec2(10, 0));
}

TEST_F(CoreTest, DelayThenCallRunsAtTheExactVirtualTime) {
  Scene* scene = runScene();
  std::vector<unsigned int> called;
  // The second delay starts where the first ended: 0.4 s is frame 24, and 0.4 + 0.6 s is frame 60.
  // A frame lost at any hand-over between the parts would show up as a later number.
  scene->runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create([&] { called.push_back(frame()); }),
                                    DelayTime::create(0.6f), CallFunc::create([&] { called.push_back(frame()); }),
                                    nullptr));
  Headless::advance(2.0);
  EXPECT_EQ(called, (std::vector<unsigned int>{24, 60}));
  EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
}

TEST_F(CoreTest, ActionsEndExactlyAtTheirTargets) {
  // The action is given as a factory, so it is built only when its case runs and not while the
  // table is being filled.
  struct Case {
    const char* name;
    std::function<Action*()> make;
    std::function<void(Node*)> check;
  };
  // The checks compare floats for equality on purpose: an action has to set its target value at
  // the end, not merely come close by adding up steps. Values such as 0.1f and 1.2f * 0.83f would
  // expose leftover rounding.
  const Case cases[] = {
      {"move", [] { return MoveTo::create(0.3f, Vec2(0.1f, 77.7f)); },
       [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0.1f, 77.7f)); }},
      {"ease back move", [] { return EaseBackInOut::create(MoveTo::create(1.0f, Vec2(384, 242))); },
       [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(384, 242)); }},
      {"scale", [] { return ScaleTo::create(0.2f, 1.2f * 0.83f); },
       [](Node* n) { EXPECT_EQ(n->getScale(), 1.2f * 0.83f); }},
      {"elastic scale", [] { return EaseElasticOut::create(ScaleTo::create(0.5f, 0.7f, 1.3f)); },
       [](Node* n) {
         EXPECT_EQ(n->getScaleX(), 0.7f);
         EXPECT_EQ(n->getScaleY(), 1.3f);
       }},
      {"bounce scale", [] { return EaseBounceOut::create(ScaleBy::create(0.5f, 3.0f)); },
       [](Node* n) { EXPECT_EQ(n->getScale(), 3.0f); }},
      {"fade to", [] { return FadeTo::create(0.2f, 255); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
      {"fade out", [] { return EaseSineInOut::create(FadeOut::create(0.2f)); },
       [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
      {"pulse", [] { return Sequence::create(ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.2f, 1.0f), nullptr); },
       [](Node* n) { EXPECT_EQ(n->getScale(), 1.0f); }},
      {"eased sequence",
       [] {
         // This easing runs below 0 and beyond 1 on its way, so the sequence inside is driven back
         // and forth across its parts and must still finish on the last target.
         return EaseBackInOut::create(Sequence::create(ScaleTo::create(0.5f, 1.2f), ScaleTo::create(0.5f, 0.8f),
                                                       ScaleTo::create(0.5f, 1.0f), nullptr));
       },
       [](Node* n) { EXPECT_EQ(n->getScale(), 1.0f); }},
      {"rotate", [] { return RotateBy::create(0.25f, 90.0f); }, [](Node* n) { EXPECT_EQ(n->getRotation(), 90.0f); }},
      {"tint", [] { return TintTo::create(0.3f, 16, 109, 87); },
       [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(16, 109, 87)); }},
      {"spawn", [] { return Spawn::create(MoveBy::create(0.3f, Vec2(5, 5)), FadeTo::create(0.1f, 10), nullptr); },
       [](Node* n) {
         // The parts differ in length: the fade is over after 0.1 s and must hold 10 while the
         // move goes on to 0.3 s.
         EXPECT_EQ(n->getPosition(), Vec2(5, 5));
         EXPECT_EQ(n->getOpacity(), 10);
       }},
      {"repeat", [] { return Repeat::create(MoveBy::create(0.1f, Vec2(1, 0)), 3); },
       [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(3, 0)); }},
  };
  Scene* scene = runScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = Node::create();
    // Starting at 100 makes all the opacity targets (255, 0 and 10) real changes, so an action
    // that did nothing could not pass.
    n->setOpacity(100);
    scene->addChild(n);
    n->runAction(c.make());
    // Two seconds exceed the longest case, the eased sequence of 1.5 s, so one advance suits the
    // whole table.
    Headless::advance(2.0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    c.check(n);
    n->removeFromParent();
  }
}

TEST_F(CoreTest, FadeReachesItsTargetOnTheFrameItsTimeIsUp) {
  Scene* scene = runScene();
  Node* n = Node::create();
  scene->addChild(n);
  n->setOpacity(0);
  n->runAction(FadeTo::create(0.2f, 255));
  // The fade lasts 12 frames. After 11 the opacity is about 255 x 11 / 12 = 233, inside the
  // checked range, and the twelfth step must bring the full value.
  frames(11);
  EXPECT_LT(n->getOpacity(), 255);
  EXPECT_GT(n->getOpacity(), 200);
  frames(1);
  EXPECT_EQ(n->getOpacity(), 255);
}

TEST_F(CoreTest, RepeatForeverKeepsGoingAndStopsWithItsNode) {
  Scene* scene = runScene();
  Node* n = Node::create();
  scene->addChild(n);
  n->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0)), nullptr)));
  Headless::advance(10.0);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  // Ten seconds are ten full rounds of right and left, so the node is back at its start. A small
  // tolerance is allowed because the relative moves add up rounding errors.
  EXPECT_NEAR(n->getPositionX(), 0.0f, 1e-3f);
  n->removeFromParent();
  // The count comes from the manager and covers all nodes, so it shows that removing the node
  // really ended the endless action.
  EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(CoreTest, CallbackMayRemoveItsOwnNode) {
  Scene* scene = runScene();
  Node* n = Node::create();
  scene->addChild(n);
  bool after = false;
  // The lambda captures the pointer by value and removes the node whose action is calling it, so
  // the engine has to survive losing the target in the middle of a sequence.
  n->runAction(Sequence::create(CallFunc::create([n] { n->removeFromParent(); }), CallFunc::create([&] { after = true; }),
                                nullptr));
  frames(2);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  EXPECT_FALSE(after);  // cleanup stopped the rest of the sequence
}

TEST_F(CoreTest, MainThreadQueueRunsAtTheStartOfTheNextStep) {
  runScene();
  std::vector<std::string> order;
  // The timer is registered first and has no delay, so both are due in the same step. The queued
  // function still has to come first, and neither may run before a frame is stepped.
  director()->getRunningScene()->scheduleOnce([&](float) { order.push_back("timer"); }, 0.0f, "t");
  director()->getScheduler()->performFunctionInMainThread([&] { order.push_back("queued"); });
  EXPECT_TRUE(order.empty());
  frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"queued", "timer"}));
}

TEST_F(CoreTest, TimerScheduledByAnActionCountsFromTheNextStep) {
  Scene* scene = runScene();
  unsigned int moved = 0;
  unsigned int popup = 0;
  scene->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([&] {
                                      moved = frame();
                                      // Scheduled during frame 60, the half second counts from the
                                      // following step: 60 + 30 = 90. If the current step counted
                                      // as well, the popup would come at 89.
                                      scene->scheduleOnce([&](float) { popup = frame(); }, 0.5f, "popup");
                                    }),
                                    nullptr));
  Headless::advance(2.0);
  EXPECT_EQ(moved, 60u);
  EXPECT_EQ(popup, 90u);
}
