// The on-screen message queue above every scene: each message fades in, stays and fades
// out, then the next follows; the box's size and place; scene changes do not interrupt it.

#include "ShellFixture.h"
#include "shell/LevelScreen.h"
#include "shell/Notification.h"
#include "shell/SceneFrame.h"

namespace shelltest {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class NotificationTest : public ShellTest {
 protected:
  // Each test begins with the title settled and nothing queued, so times are counted from its
  // first message.
  void SetUp() override {
    ShellTest::SetUp();
    launch();
    settle();
  }

  Notification* box() { return Notification::getInstance(); }
  // A hidden box and a missing label both give the empty string, so comparing with "" means that
  // no message can be read.
  std::string onScreen() {
    engine::Label* label = box()->currentLabel();
    return box()->isVisible() && label ? label->getString() : "";
  }
  // The 2.0 is the time a message stays at full strength; the timings in the tests add 0.2 s of
  // fading at either end.
  void show(const std::string& text) { box()->show(text, 2.0f, engine::Vec2(0, 0), NotificationAnchorTop); }
};

TEST_F(NotificationTest, StartsHiddenAsTheEnginesNotificationNode) {
  EXPECT_EQ(engine::Director::getInstance()->getNotificationNode(), box());
  EXPECT_FALSE(box()->isVisible());
  EXPECT_EQ(box()->currentLabel(), nullptr);
  EXPECT_TRUE(box()->isRunning());
  EXPECT_EQ(box()->getColor(), engine::Color3B(0, 255, 0));
}

TEST_F(NotificationTest, ThreeMessagesShowOneAfterAnotherForTwoPointFourSecondsEach) {
  show("one");
  show("two");
  show("three");
  // No frame has run yet, so the first message is still counted in the queue.
  EXPECT_EQ(box()->queue().size(), 3u);

  // Messages change at 2.4, 4.8 and 7.2 s. The samples at 2.35 and 2.45, and at 4.75 and 4.85, sit
  // 0.05 s either side of a change, so a drift of a few frames is noticed.
  const struct {
    double at;
    const char* text;
  } timeline[] = {{0.1, "one"}, {1.2, "one"}, {2.35, "one"}, {2.45, "two"}, {3.6, "two"},
                  {4.75, "two"}, {4.85, "three"}, {7.15, "three"}};
  double now = 0.0;
  for (const auto& point : timeline) {
    // The table holds times since the start, while advance takes a step, so the time already
    // passed is subtracted.
    advance(point.at - now);
    now = point.at;
    SCOPED_TRACE(point.at);
    EXPECT_EQ(onScreen(), point.text);
  }
  advance(7.3 - now);
  EXPECT_FALSE(box()->isVisible());
  EXPECT_EQ(box()->currentLabel(), nullptr);
  EXPECT_TRUE(box()->queue().empty());
  EXPECT_EQ(box()->getChildrenCount(), 0u) << "one label at a time, removed at its end";
}

TEST_F(NotificationTest, EachMessageFadesInStaysAndFadesOut) {
  show("first");
  show("second");
  advance(2.3);  // the first has stayed its 2.0 s and is half way through its fade-out
  // The fade-out runs from 2.2 to 2.4 s, so at 2.3 s the opacity is about half of 255.
  EXPECT_NEAR(box()->getOpacity(), 127, 4);
  EXPECT_EQ(box()->currentLabel()->getOpacity(), box()->getOpacity()) << "box and text fade together";

  advance(0.1);  // the second starts from the faded-out box
  EXPECT_EQ(onScreen(), "second");
  EXPECT_LT(box()->getOpacity(), 40);
  advance(0.1);
  // At 60 frames a second a 0.2 s fade moves about 21 steps of opacity per frame, so the tolerance
  // of 25 allows for roughly one frame.
  EXPECT_NEAR(box()->getOpacity(), 127, 25);
  advance(0.12);
  EXPECT_EQ(box()->getOpacity(), 255);
  EXPECT_EQ(box()->currentLabel()->getOpacity(), 255);
  // Now at about 4.42 s, shortly before the second message starts to fade at 4.6 s.
  advance(1.8);
  EXPECT_EQ(box()->getOpacity(), 255);
  EXPECT_EQ(onScreen(), "second");
}

TEST_F(NotificationTest, AMessageQueuedWhileAnotherIsShownWaitsItsTurn) {
  show("Login first");
  advance(1.0);
  show("Ask for a Life to Play");
  EXPECT_EQ(onScreen(), "Login first");
  // At 2.3 s the first message still has 0.1 s left. The second then runs from 2.4 to 4.8 s, so it
  // is there at 4.7 and gone at 5.0.
  advance(1.3);
  EXPECT_EQ(onScreen(), "Login first") << "the later message does not cut the current one short";
  advance(0.2);
  EXPECT_EQ(onScreen(), "Ask for a Life to Play");
  advance(2.2);
  EXPECT_EQ(onScreen(), "Ask for a Life to Play");
  advance(0.3);
  EXPECT_EQ(onScreen(), "");
}

TEST_F(NotificationTest, TheBoxSizeAndPlaceFollowTheText) {
  show("Login first");
  // The label is made when the queue is worked through in a frame; before that currentLabel is
  // still null.
  frame();
  engine::Label* label = box()->currentLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getTTFConfig().fontFilePath, "fonts/arial.ttf");
  EXPECT_EQ(label->getFontSize(), 40.0f);
  EXPECT_EQ(box()->getContentSize(), engine::Size(748.0f, 120.0f));
  EXPECT_EQ(box()->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
  // Top edge half a box height plus 50 below the top of the screen.
  EXPECT_EQ(box()->getPosition(), engine::Vec2(384.0f, 1024.0f - 60.0f - 50.0f));
  EXPECT_EQ(label->getPosition(), engine::Vec2(374.0f, 60.0f));
}

TEST_F(NotificationTest, TheGuestsDailyMessageGetsATallerBox) {
  box()->show(Notification::kGuestDailyMessage, 2.0f, engine::Vec2(0, 0), NotificationAnchorTop);
  frame();
  // Its lines (the last one wraps at the label's width) stay below the floor of 220.
  EXPECT_LE(box()->currentLabel()->getContentSize().height + 20.0f, 220.0f);
  // This message has its own floor of 220, where the short text above gets 120.
  EXPECT_EQ(box()->getContentSize().height, 220.0f);
}

TEST_F(NotificationTest, ATextTallerThanTheFloorGrowsTheBox) {
  // Five lines need 240 + 20 = 260, more than the ordinary floor of 120.
  show("a\nb\nc\nd\ne");
  frame();
  // Five lines of 1.2 x 40, plus 20.
  EXPECT_EQ(box()->getContentSize().height, 5 * 48.0f + 20.0f);
}

TEST_F(NotificationTest, OtherAnchorsAndOffsets) {
  box()->show("x", 1.0f, engine::Vec2(10, -20), NotificationAnchorCenter);
  frame();
  EXPECT_EQ(box()->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
  // The offset is added to the screen's centre, 384 + 10 and 512 - 20, and the 50 is taken off
  // here too; half the box height is not, unlike at the top anchor.
  EXPECT_EQ(box()->getPosition(), engine::Vec2(394.0f, 512.0f - 20.0f - 50.0f));
}

TEST_F(NotificationTest, SceneChangesDoNotInterruptAMessage) {
  show("Login first");
  advance(0.5);
  shell::replaceScene(LevelScreen::createScene(), shell::Slide::FromBottom);
  advance(1.0);
  EXPECT_EQ(onScreen(), "Login first");
  // The label is still found after the title scene has been replaced, because the box hangs on the
  // director's notification node and not on a scene.
  EXPECT_NE(engine::Headless::findLabelWithText("Login first"), nullptr);
  // 2.5 s in all, just past the message's 2.4 s, so the scene change has not prolonged it either.
  advance(1.0);
  EXPECT_EQ(onScreen(), "");
}

}  // namespace
}  // namespace shelltest
