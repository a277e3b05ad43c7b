#pragma once
// A fixture for the scene-graph tests: the engine started headless in a fresh folder on a
// 768 x 1024 window, with helper verbs for scenes, frames and nodes; shut down afterwards.

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "support/TempDir.h"

// A scene that reports its own destruction and its life-cycle calls.
class ProbeScene : public engine::Scene {
 public:
  static ProbeScene* make(std::string* journal, const std::string& name) {
    auto* s = new ProbeScene();
    s->init();
    s->_journal = journal;
    s->setName(name);
    s->autorelease();
    return s;
  }
  ~ProbeScene() override { note("destroyed"); }
  void onEnter() override {
    Scene::onEnter();
    note("enter");
  }
  void onExit() override {
    Scene::onExit();
    note("exit");
  }

 private:
  void note(const std::string& what) {
    if (_journal) *_journal += getName() + ":" + what + " ";
  }
  std::string* _journal = nullptr;
};

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    engine::Headless::Options options;
    options.writablePath = dir.path();
    options.resourcePath = dir.path();
    ASSERT_TRUE(engine::Headless::start(options));
    engine::Log::clear();
  }

  void TearDown() override { engine::Headless::shutdown(); }

  static engine::Director* director() { return engine::Director::getInstance(); }
  static engine::EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }

  // A plain running scene.
  static engine::Scene* runScene() {
    engine::Scene* s = engine::Scene::create();
    director()->runWithScene(s);
    return s;
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) engine::Headless::stepFrame();
  }
  static unsigned int frame() { return director()->getTotalFrames(); }

  // A touchable item of the given size at a point of the menu's space.
  static engine::MenuItemSprite* item(float x, float y, float w, float h, std::string* hits, const std::string& name) {
    engine::Sprite* face = engine::Sprite::create();
    face->setTextureRect(engine::Rect(0, 0, w, h));
    auto* it = engine::MenuItemSprite::create(face, nullptr, [hits, name](engine::Ref*) { *hits += name + " "; });
    it->setPosition(x, y);
    return it;
  }

  testsupport::TempDir dir;
  std::string journal;  // written by ProbeScenes, which may die at shutdown
};
