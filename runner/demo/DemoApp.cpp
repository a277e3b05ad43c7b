// The engine's own demonstration, linked into the runner until the game's application
// exists: a menu scene with a ticking label, a slide to a second scene and back, the back
// key, a message in the notification node and a tap sound.
#include "engine/engine.h"

namespace {

using namespace engine;

constexpr const char* kFont = "fonts/arial.ttf";

class DemoSecond;

// The first scene: a title, a label that a scheduled selector updates every second and a
// menu whose item slides to the second scene 0.4 s after its press.
class DemoMenu : public Layer {
 public:
  static Scene* createScene();
  bool init() override;
  void onKeyReleased(EventKeyboard::KeyCode key, Event*) override {
    if (key == EventKeyboard::KeyCode::KEY_BACK) Director::getInstance()->end();
  }

 private:
  int _ticks = 0;
  Label* _tickLabel = nullptr;
};

class DemoSecond : public Layer {
 public:
  static Scene* createScene();
  bool init() override;
  void onKeyReleased(EventKeyboard::KeyCode key, Event*) override {
    if (key == EventKeyboard::KeyCode::KEY_BACK) {
      Director::getInstance()->replaceScene(TransitionSlideInT::create(0.5f, DemoMenu::createScene()));
    }
  }
};

template <typename T>
Scene* sceneWith() {
  Scene* scene = Scene::create();
  auto* layer = new T();
  if (layer->init()) {
    layer->autorelease();
    scene->addChild(layer);
  } else {
    delete layer;
  }
  return scene;
}

Scene* DemoMenu::createScene() { return sceneWith<DemoMenu>(); }
Scene* DemoSecond::createScene() { return sceneWith<DemoSecond>(); }

bool DemoMenu::init() {
  if (!Layer::init()) return false;
  Label* title = Label::createWithTTF("Tessaroo engine demo", kFont, 48);
  title->setPosition(384, 800);
  addChild(title);

  _tickLabel = Label::createWithTTF("Ticks: 0", kFont, 36);
  _tickLabel->setPosition(384, 650);
  addChild(_tickLabel);
  schedule([this](float) { _tickLabel->setString("Ticks: " + std::to_string(++_ticks)); }, 1.0f, "tick");

  auto* next = MenuItemFont::create("Next", [this](Ref* sender) {
    AudioEngine::getInstance()->playEffect("button_tap.mp3");
    auto* item = static_cast<MenuItem*>(sender);
    item->setEnabled(false);
    item->runAction(Sequence::create(ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.2f, 1.0f), nullptr));
    scheduleOnce([](float) {
      Director::getInstance()->replaceScene(TransitionSlideInB::create(0.5f, DemoSecond::createScene()));
    }, 0.4f, "next");
  });
  Menu* menu = Menu::create(next, nullptr);
  menu->setPosition(384, 400);
  addChild(menu);

  setKeyboardEnabled(true);
  return true;
}

bool DemoSecond::init() {
  if (!Layer::init()) return false;
  LayerColor* band = LayerColor::create(Color4B(16, 109, 87, 255), 768, 200);
  band->setPosition(0, 412);
  addChild(band);
  Label* title = Label::createWithTTF("Second scene", kFont, 48);
  title->setPosition(384, 512);
  addChild(title);
  setKeyboardEnabled(true);
  return true;
}

// A message above every scene: fades in, stays two seconds, fades out and goes away.
Node* makeNotification() {
  Node* note = Node::create();
  note->setCascadeOpacityEnabled(true);
  note->setPosition(384, 950);
  Label* text = Label::createWithTTF("Welcome to the demo", kFont, 30);
  note->addChild(text);
  note->setOpacity(0);
  note->setRunning(true);
  note->runAction(Sequence::create(FadeIn::create(0.2f), DelayTime::create(2.0f), FadeOut::create(0.2f),
                                   CallFunc::create([text] { text->removeFromParent(); }), nullptr));
  return note;
}

class DemoApp : public Application {
 public:
  bool applicationDidFinishLaunching() override {
    Director* director = Director::getInstance();
    if (!director->getOpenGLView()) director->setOpenGLView(GLView::create("demo"));
    director->getOpenGLView()->setDesignResolutionSize(768, 1024, ResolutionPolicy::EXACT_FIT);
    director->setNotificationNode(makeNotification());
    director->runWithScene(DemoMenu::createScene());
    return true;
  }
  void applicationDidEnterBackground() override { Director::getInstance()->stopAnimation(); }
  void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }
  void initGLContextAttrs() override { GLView::setGLContextAttrs(GLContextAttrs()); }
};

}  // namespace

void engine_app_startup() { new DemoApp(); }
