// The dispatcher keeps its delivery order between events; these tests change the scene
// between events and check that every event still follows the documented order, as a
// walk of the whole scene gives it (EventDispatcher.h, Node.h).
#include <algorithm>
#include <map>
#include <random>

#include "core_fixture.h"

using namespace engine;

namespace {

// Nodes in draw order from the bottom: negative-z children, the node, the other children.
void drawOrder(Node* node, bool visibleOnly, std::vector<Node*>* out) {
  if (visibleOnly && !node->isVisible()) return;
  std::vector<Node*> children = node->getSortedChildren();
  std::size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) drawOrder(children[i], visibleOnly, out);
  out->push_back(node);
  for (; i < children.size(); ++i) drawOrder(children[i], visibleOnly, out);
}

// A random scene with touch and custom listeners on its nodes, a notification node, and
// nodes that come and go; it knows which order each event must follow.
class Shuffled {
 public:
  Shuffled(Scene* scene, Node* notification, unsigned seed) : _scene(scene), _notification(notification), _rng(seed) {
    for (int i = 0; i < 24; ++i) {
      Node* n = Node::create();
      n->retain();
      n->setName("n" + std::to_string(i));
      _nodes.push_back(n);
      Node* parent = pickParent(n);
      if (parent) parent->addChild(n, zPick());
      listen(n);
    }
    for (int priority : {-2, -1, 1, 3}) {
      auto* l = EventListenerTouchOneByOne::create();
      const int id = _nextId++;
      l->onTouchBegan = [this, id](Touch*, Event*) { _heard.push_back(id); return false; };
      dispatcher()->addEventListenerWithFixedPriority(l, priority);
      _fixed.push_back({l, id, priority});
    }
  }
  ~Shuffled() {
    for (Node* n : _nodes) {
      n->removeFromParent();
      n->release();
    }
  }

  // One random change of the scene or of its listeners.
  void change() {
    Node* n = _nodes[pick(_nodes.size())];
    switch (pick(9)) {
      case 0: n->setLocalZOrder(zPick()); break;
      case 1: n->setGlobalZOrder(static_cast<float>(pick(2))); break;
      case 2: n->setVisible(!n->isVisible()); break;
      case 3: n->removeFromParent(); break;
      case 4: {
        Node* parent = pickParent(n);
        if (parent && !n->getParent()) parent->addChild(n, zPick());
        break;
      }
      case 5: listen(n); break;
      case 6: {
        auto mine = dispatcher()->getListenersForTarget(n);
        if (!mine.empty()) dispatcher()->removeEventListener(mine[pick(mine.size())]);
        break;
      }
      case 7: {
        auto mine = dispatcher()->getListenersForTarget(n);
        if (!mine.empty()) mine[0]->setEnabled(!mine[0]->isEnabled());
        break;
      }
      case 8:
        if (pick(2)) {
          n->pause();
        } else {
          n->resume();
        }
        break;
    }
  }

  std::vector<int> touched() {
    _heard.clear();
    Touch touch;
    touch.setTouchInfo(0, 10, 10);
    EventTouch event;
    event.setEventCode(EventTouch::EventCode::BEGAN);
    event.setTouches({&touch});
    dispatcher()->dispatchEvent(&event);
    return _heard;
  }
  std::vector<int> custom() {
    _heard.clear();
    dispatcher()->dispatchCustomEvent("shuffled");
    return _heard;
  }

  // The expected order: fixed negative, scene-graph topmost first, fixed positive.
  std::vector<int> expected(EventListener::Type type) const {
    const bool touches = type == EventListener::Type::TOUCH_ONE_BY_ONE;
    std::vector<Node*> order;
    drawOrder(_scene, touches, &order);
    if (!touches) drawOrder(_notification, false, &order);
    std::vector<std::pair<const Bound*, std::size_t>> graph;
    for (const Bound& b : _bound) {
      if (b.listener->getType() != type || !b.listener->isRegistered() || !b.listener->isEnabled() ||
          b.listener->isPaused() || !b.node->isRunning()) {
        continue;
      }
      auto at = std::find(order.begin(), order.end(), b.node);
      if (at == order.end() && touches) continue;
      graph.emplace_back(&b, at == order.end() ? 0 : static_cast<std::size_t>(at - order.begin()) + 1);
    }
    std::stable_sort(graph.begin(), graph.end(), [](const auto& a, const auto& b) {
      float za = a.first->node->getGlobalZOrder();
      float zb = b.first->node->getGlobalZOrder();
      if (za != zb) return za > zb;
      return a.second > b.second;
    });
    std::vector<int> ids;
    if (touches) {
      for (const Fixed& f : _fixed) {
        if (f.priority < 0) ids.push_back(f.id);
      }
    }
    for (const auto& g : graph) ids.push_back(g.first->id);
    if (touches) {
      for (const Fixed& f : _fixed) {
        if (f.priority > 0) ids.push_back(f.id);
      }
    }
    return ids;
  }

 private:
  struct Bound {
    EventListener* listener;
    Node* node;
    int id;
  };
  struct Fixed {
    EventListener* listener;
    int id;
    int priority;
  };

  static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(_rng); }
  int zPick() { return static_cast<int>(pick(5)) - 2; }

  // The scene, the notification node, another node not under n, or none (left loose).
  Node* pickParent(Node* n) {
    std::vector<Node*> options{_scene, _scene, _notification, nullptr};
    for (Node* other : _nodes) {
      bool under = false;
      for (Node* p = other; p; p = p->getParent()) under = under || p == n;
      if (!under) options.push_back(other);
    }
    return options[pick(options.size())];
  }

  // A touch and a custom listener on the node, both recording their id.
  void listen(Node* n) {
    auto* touch = EventListenerTouchOneByOne::create();
    const int touchId = _nextId++;
    touch->onTouchBegan = [this, touchId](Touch*, Event*) { _heard.push_back(touchId); return false; };
    dispatcher()->addEventListenerWithSceneGraphPriority(touch, n);
    _bound.push_back({touch, n, touchId});
    const int customId = _nextId++;
    auto* custom = EventListenerCustom::create("shuffled", [this, customId](EventCustom*) { _heard.push_back(customId); });
    dispatcher()->addEventListenerWithSceneGraphPriority(custom, n);
    _bound.push_back({custom, n, customId});
  }

  Scene* _scene;
  Node* _notification;
  std::mt19937 _rng;
  std::vector<Node*> _nodes;
  std::vector<Bound> _bound;  // in registration order; removed ones stay, unregistered
  std::vector<Fixed> _fixed;
  std::vector<int> _heard;
  int _nextId = 1;
};

}  // namespace

TEST_F(CoreTest, DeliveryOrderFollowsTheSceneThroughEveryChange) {
  Scene* scene = runScene();
  Node* notification = Node::create();
  notification->setRunning(true);
  director()->setNotificationNode(notification);
  for (unsigned seed : {1u, 2u, 3u}) {
    Shuffled world(scene, notification, seed);
    for (int step = 0; step < 150; ++step) {
      world.change();
      ASSERT_EQ(world.touched(), world.expected(EventListener::Type::TOUCH_ONE_BY_ONE)) << "seed " << seed << " step " << step;
      ASSERT_EQ(world.custom(), world.expected(EventListener::Type::CUSTOM)) << "seed " << seed << " step " << step;
    }
    dispatcher()->removeAllEventListeners();
  }
}

// While a transition runs, the events that still flow (custom ones) go topmost first
// through what it draws: the incoming scene over the outgoing one over the transition
// itself; its own children are not drawn and hear last, with the running nodes outside.
TEST_F(CoreTest, TransitionDeliversThroughBothScenesItDraws) {
  Scene* out = runScene();
  std::vector<std::string> heard;
  auto listen = [&](Node* node, const std::string& name) {
    auto* l = EventListenerCustom::create("e", [&heard, name](EventCustom*) { heard.push_back(name); });
    dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
  };
  Node* outChild = Node::create();
  out->addChild(outChild);
  Scene* in = Scene::create();
  Node* inChild = Node::create();
  in->addChild(inChild, -1);  // drawn below its scene
  TransitionScene* transition = TransitionSlideInB::create(0.5f, in);
  Node* transitionChild = Node::create();
  transition->addChild(transitionChild);
  Node* notification = Node::create();
  notification->setRunning(true);
  director()->setNotificationNode(notification);
  for (auto [node, name] : std::vector<std::pair<Node*, std::string>>{{transitionChild, "transition child"},
                                                                      {out, "out"},
                                                                      {outChild, "out child"},
                                                                      {in, "in"},
                                                                      {inChild, "in child"},
                                                                      {transition, "transition"},
                                                                      {notification, "notification"}}) {
    listen(node, name);
  }

  director()->replaceScene(transition);
  frames(1);
  ASSERT_TRUE(director()->isInTransition());
  dispatcher()->dispatchCustomEvent("e");
  EXPECT_EQ(heard, (std::vector<std::string>{"notification", "in", "in child", "out child", "out", "transition",
                                             "transition child"}));

  heard.clear();
  Headless::advance(0.5);
  ASSERT_FALSE(director()->isInTransition());
  dispatcher()->dispatchCustomEvent("e");
  EXPECT_EQ(heard, (std::vector<std::string>{"notification", "in", "in child"}));
  director()->setNotificationNode(nullptr);
}
