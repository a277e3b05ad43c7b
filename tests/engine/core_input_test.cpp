/*
 * Puts listeners, menus and layers into a headless scene, feeds in touches, key presses and custom
 * events, and compares what was heard with an exact string or list. Handlers append to a string,
 * list or counter owned by the test body, so order, repeats and omissions all show up in one
 * comparison. Delivery is immediate: the checks follow a tap or dispatch with no frame stepped in
 * between. Frames matter only for the transition test, where the scene change needs time to begin
 * and end. Menus are mostly placed at the origin, so an item's position is also its position in
 * the window.
 */
#include "core_fixture.h"

using namespace engine;

namespace {

// A one-by-one listener bound to a node that records the phases it hears.
EventListenerTouchOneByOne* recorder(Node* node, std::string* log, const std::string& name, bool claim, bool swallow) {
  // The claim value is what onTouchBegan returns, and it decides whether the listener hears the
  // rest of the touch: with claim false a tap logs a began entry and no ended entry. The swallow
  // flag matters only together with a claim.
  auto* l = EventListenerTouchOneByOne::create();
  l->setSwallowTouches(swallow);
  // The lambdas copy the name but hold only the pointer to the log, so the string must stay alive
  // for as long as events can still reach the node.
  l->onTouchBegan = [=](Touch*, Event*) {
    *log += name + ":began ";
    return claim;
  };
  l->onTouchEnded = [=](Touch*, Event*) { *log += name + ":ended "; };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
  return l;
}

}  // namespace

// Items are centred on their point, so with both menus at (384, 512) the lower one covers x 284 to
// 484 and the upper one x 334 to 434. The tap at x 390 is inside both and must go to the upper
// alone; x 300 is inside the lower only.
TEST_F(CoreTest, TouchReachesTheTopmostMenuItemOnly) {
  Scene* scene = runScene();
  std::string hits;
  Menu* below = Menu::create(item(0, 0, 200, 100, &hits, "below"), nullptr);
  Menu* above = Menu::create(item(0, 0, 100, 50, &hits, "above"));
  below->setPosition(384, 512);
  above->setPosition(384, 512);
  scene->addChild(below, 1);
  scene->addChild(above, 2);

  Headless::tap(Vec2(390, 515));
  EXPECT_EQ(hits, "above ");
  Headless::tap(Vec2(300, 512));  // outside the upper item, inside the lower
  EXPECT_EQ(hits, "above below ");
}

// With no z given and identical rectangles, the order of addChild is the only thing that can
// decide between the two.
TEST_F(CoreTest, LaterSiblingIsOnTopAtEqualZ) {
  Scene* scene = runScene();
  std::string hits;
  Menu* first = Menu::create(item(384, 512, 100, 100, &hits, "first"));
  Menu* second = Menu::create(item(384, 512, 100, 100, &hits, "second"));
  first->setPosition(0, 0);
  second->setPosition(0, 0);
  scene->addChild(first);
  scene->addChild(second);
  Headless::tap(Vec2(384, 512));
  EXPECT_EQ(hits, "second ");
}

TEST_F(CoreTest, DisabledHiddenOrZeroScaleItemsLetTheTouchThrough) {
  Scene* scene = runScene();
  std::string hits;
  Menu* below = Menu::create(item(384, 512, 300, 300, &hits, "below"));
  below->setPosition(0, 0);
  scene->addChild(below, 1);
  MenuItemSprite* top = item(384, 512, 100, 100, &hits, "top");
  Menu* above = Menu::create(top);
  above->setPosition(0, 0);
  scene->addChild(above, 2);

  // One obstacle is tested at a time: each is undone before the next is set, so every "below" in
  // the result has a single cause. The zero scale comes last and needs no undoing.
  top->setEnabled(false);
  Headless::tap(Vec2(384, 512));
  top->setEnabled(true);
  above->setVisible(false);
  Headless::tap(Vec2(384, 512));
  above->setVisible(true);
  above->setScale(0.0f);
  Headless::tap(Vec2(384, 512));
  EXPECT_EQ(hits, "below below below ");
}

// The touch starts on the button and is released at (600, 900), far outside its 334 to 434 by 462
// to 562 rectangle. A press alone must not activate the item.
TEST_F(CoreTest, ItemActivatesOnlyWhenTheTouchEndsOnIt) {
  Scene* scene = runScene();
  std::string hits;
  Menu* menu = Menu::create(item(384, 512, 100, 100, &hits, "button"));
  menu->setPosition(0, 0);
  scene->addChild(menu);
  Headless::touchDown(Vec2(384, 512));
  Headless::touchMove(Vec2(600, 900));
  Headless::touchUp(Vec2(600, 900));
  EXPECT_EQ(hits, "");
}

TEST_F(CoreTest, SwallowingListenerStopsTheRest) {
  Scene* scene = runScene();
  Node* low = Node::create();
  Node* high = Node::create();
  scene->addChild(low, 1);
  scene->addChild(high, 2);
  std::string log;
  // The lower node registers first, so a result with "high" in front comes from the z order and
  // not from the order of registration.
  recorder(low, &log, "low", true, false);
  recorder(high, &log, "high", true, true);
  auto* early = EventListenerTouchOneByOne::create();
  // Priority -1 puts this listener ahead of those bound to nodes. It returns false, so it neither
  // holds the touch back from the others nor gets an ended entry of its own.
  early->onTouchBegan = [&](Touch*, Event*) {
    log += "fixed:began ";
    return false;
  };
  dispatcher()->addEventListenerWithFixedPriority(early, -1);

  Headless::tap(Vec2(10, 10));
  EXPECT_EQ(log, "fixed:began high:began high:ended ");
}

// Both listeners claim the touch. Each phase goes to both of them, topmost first, before the next
// phase starts, which gives began, began, ended, ended.
TEST_F(CoreTest, NonSwallowingClaimLetsLowerListenersHearTheTouch) {
  Scene* scene = runScene();
  Node* low = Node::create();
  Node* high = Node::create();
  scene->addChild(low, 1);
  scene->addChild(high, 2);
  std::string log;
  recorder(low, &log, "low", true, false);
  recorder(high, &log, "high", true, false);
  Headless::tap(Vec2(10, 10));
  EXPECT_EQ(log, "high:began low:began high:ended low:ended ");
}

TEST_F(CoreTest, NodesOutsideTheRunningSceneOrInvisibleGetNoTouches) {
  Scene* scene = runScene();
  std::string log;
  Node* hidden = Node::create();
  hidden->setVisible(false);
  scene->addChild(hidden);
  recorder(hidden, &log, "hidden", true, true);
  Node* loose = Node::create();
  // This node is never added to the scene, so its running flag is set by hand. That leaves its
  // place outside the scene as the reason it hears nothing. Both silent listeners would claim and
  // swallow, so a touch reaching either would also change what "visible" logs.
  loose->setRunning(true);
  director()->setNotificationNode(loose);
  recorder(loose, &log, "notification", true, true);
  Node* visible = Node::create();
  scene->addChild(visible);
  recorder(visible, &log, "visible", false, false);
  Headless::tap(Vec2(10, 10));
  EXPECT_EQ(log, "visible:began ");
}

class TouchLayer : public Layer {
 public:
  std::string log;
  // The number of touches goes into the entry, so a single finger reads "began1" and a batch would
  // show its size.
  void onTouchesBegan(const std::vector<Touch*>& touches, Event*) override {
    log += "began" + std::to_string(touches.size()) + " ";
  }
  void onTouchesEnded(const std::vector<Touch*>&, Event*) override { log += "ended "; }
  void onKeyReleased(EventKeyboard::KeyCode key, Event*) override {
    log += "key" + std::to_string(static_cast<int>(key)) + " ";
  }
};

TEST_F(CoreTest, AllAtOnceLayerHearsWhatMenusDidNotSwallow) {
  Scene* scene = runScene();
  // Made with new, the layer has to be initialised by hand, and autorelease gives up the test's
  // own reference. From addChild on, the scene keeps it alive, so the log can still be read at the
  // end.
  auto* layer = new TouchLayer();
  layer->init();
  layer->autorelease();
  layer->setTouchEnabled(true);
  scene->addChild(layer);
  std::string hits;
  Menu* menu = Menu::create(item(100, 100, 50, 50, &hits, "button"));
  menu->setPosition(0, 0);
  layer->addChild(menu);

  // The item covers 75 to 125 on both axes, so the first tap is swallowed by the menu even though
  // the menu is a child of the layer. Only the second tap may add to the layer's log.
  Headless::tap(Vec2(100, 100));
  Headless::tap(Vec2(500, 500));
  EXPECT_EQ(hits, "button ");
  EXPECT_EQ(layer->log, "began1 ended ");
}

TEST_F(CoreTest, BackKeyReachesTheKeyboardListener) {
  Scene* scene = runScene();
  auto* layer = new TouchLayer();
  layer->init();
  layer->autorelease();
  scene->addChild(layer);
  layer->setKeyboardEnabled(true);
  std::vector<EventKeyboard::KeyCode> released;
  auto* l = EventListenerKeyboard::create();
  l->onKeyReleased = [&](EventKeyboard::KeyCode k, Event*) { released.push_back(k); };
  dispatcher()->addEventListenerWithSceneGraphPriority(l, scene);

  Headless::pressBack();
  // Pins the numeric value that the layer writes into its log as "key6". Both the layer and the
  // separate listener hear the key, as one does not keep it from the other.
  EXPECT_EQ(static_cast<int>(EventKeyboard::KeyCode::KEY_BACK), 6);
  EXPECT_EQ(layer->log, "key6 ");
  EXPECT_EQ(released, std::vector<EventKeyboard::KeyCode>{EventKeyboard::KeyCode::KEY_BACK});
}

TEST_F(CoreTest, InputIsIgnoredDuringATransition) {
  Scene* scene = runScene();
  std::string hits;
  // The item is as large as the 768 x 1024 window, so an empty result cannot come from a tap that
  // missed.
  Menu* menu = Menu::create(item(384, 512, 768, 1024, &hits, "button"));
  menu->setPosition(0, 0);
  scene->addChild(menu);
  int keys = 0;
  auto* l = EventListenerKeyboard::create();
  l->onKeyReleased = [&](EventKeyboard::KeyCode, Event*) { ++keys; };
  // A fixed priority ties this listener to no node, so it outlives the replaced scene and can show
  // that keys work again once the transition is over.
  dispatcher()->addEventListenerWithFixedPriority(l, 1);

  director()->replaceScene(TransitionSlideInB::create(0.5f, Scene::create()));
  // The replacement takes effect when a frame is stepped; without this one the input would still
  // meet the old scene.
  frames(1);
  Headless::tap(Vec2(384, 512));
  Headless::pressBack();
  EXPECT_EQ(hits, "");
  EXPECT_EQ(keys, 0);
  Headless::advance(0.5);
  Headless::pressBack();
  EXPECT_EQ(keys, 1);
}

TEST_F(CoreTest, CustomEventsAreSynchronousAndFollowTheirNode) {
  Scene* scene = runScene();
  std::vector<std::string> heard;
  int payload = 42;
  // The payload travels as an untyped pointer to a local int, which is fine because the handlers
  // run before dispatchCustomEvent returns. The handler must cast to the very type that was sent.
  dispatcher()->addCustomEventListener("PhotoLoaded", [&](EventCustom* e) {
    heard.push_back("fixed:" + std::to_string(*static_cast<int*>(e->getUserData())));
  });
  Node* owner = Node::create();
  scene->addChild(owner);
  auto* bound = EventListenerCustom::create("PhotoLoaded", [&](EventCustom*) { heard.push_back("bound"); });
  dispatcher()->addEventListenerWithSceneGraphPriority(bound, owner);

  dispatcher()->dispatchCustomEvent("PhotoLoaded", &payload);
  dispatcher()->dispatchCustomEvent("Other", nullptr);
  // The listener bound to a node is heard first although it was added second, and the event named
  // "Other" leaves no entry.
  EXPECT_EQ(heard, (std::vector<std::string>{"bound", "fixed:42"}));

  // Two removals are needed: the first takes the listener bound to the node, the second the one
  // registered by name. The count staying at 2 proves both are gone.
  dispatcher()->removeEventListenersForTarget(owner);
  dispatcher()->removeCustomEventListeners("PhotoLoaded");
  dispatcher()->dispatchCustomEvent("PhotoLoaded", &payload);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(CoreTest, ListenerRemovedWhileDispatchingIsNotCalledAgain) {
  Scene* scene = runScene();
  Node* lower = Node::create();
  Node* upper = Node::create();
  scene->addChild(lower);
  scene->addChild(upper);
  std::string log;
  EventListenerCustom* below = EventListenerCustom::create("e", [&](EventCustom*) { log += "below "; });
  // The upper node was added later, so its listener runs first and takes the other away before its
  // turn. It then removes its own node, so the second dispatch finds nobody and the log keeps one
  // entry.
  EventListenerCustom* above = EventListenerCustom::create("e", [&](EventCustom*) {
    log += "above ";
    dispatcher()->removeEventListener(below);
    upper->removeFromParent();  // its own listener goes with it, mid-dispatch
  });
  dispatcher()->addEventListenerWithSceneGraphPriority(below, lower);
  dispatcher()->addEventListenerWithSceneGraphPriority(above, upper);
  dispatcher()->dispatchCustomEvent("e");
  dispatcher()->dispatchCustomEvent("e");
  EXPECT_EQ(log, "above ");
}
