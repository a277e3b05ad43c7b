/*
 * Starts and stops a headless engine around a scope and builds a synthetic board whose sprites and
 * menu items repeat their actions forever, so the load does not fade as frames pass. Callers make
 * the Engine first, hand boardScene's result to the Director and step frames while the Engine
 * lives. The cell loop and the filler loop share one running count, which brings the total to the
 * requested size.
 */
#include "BenchScene.h"

#include <unistd.h>

#include <filesystem>

namespace benchscene {

using namespace engine;

Engine::Engine() {
  dir = (std::filesystem::temp_directory_path() / ("tessaroo-bench-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  Headless::Options options;
  options.writablePath = dir;
  Headless::start(options);
  Log::setEcho(false);
}

Engine::~Engine() {
  Headless::shutdown();
  // The error_code overload reports a failure without throwing; an exception leaving a destructor
  // would end the process.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

namespace {

Sprite* card(float w, float h) {
  Sprite* s = Sprite::create();
  s->setTextureRect(Rect(0, 0, w, h));
  return s;
}

}  // namespace

Scene* boardScene(int sprites) {
  Scene* scene = Scene::create();
  Layer* layer = Layer::create();
  scene->addChild(layer);
  const int cells = sprites / 5;
  int count = 0;
  for (int cell = 0; cell < cells; ++cell) {
    Sprite* c = card(60, 80);
    c->setPosition(Vec2(40.0f + 68.0f * static_cast<float>(cell % 10), 150.0f + 82.0f * static_cast<float>(cell / 10)));
    layer->addChild(c, 1, cell + 1);
    for (int overlay = 0; overlay < 2; ++overlay) {
      Sprite* o = card(60, 80);
      // With the anchor at the corner and the position left at its default, the overlay covers its
      // equally large parent card.
      o->setAnchorPoint(Vec2::ZERO);
      c->addChild(o, overlay);
      o->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.5f, 100), FadeTo::create(0.5f, 255), nullptr)));
      count += 1;
    }
    c->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.4f, 1.1f), ScaleTo::create(0.4f, 1.0f), DelayTime::create(0.2f), nullptr)));
    ++count;
  }
  // At 500 sprites the 100 cells have counted 300, so this adds 190 and leaves ten places for the
  // menu items below.
  for (; count < sprites - 10; ++count) {
    Sprite* s = card(40, 40);
    s->setPosition(Vec2(static_cast<float>(count % 700), static_cast<float>(count % 1000)));
    layer->addChild(s, 2);
    s->runAction(RepeatForever::create(Sequence::create(MoveBy::create(1.0f, Vec2(5, 0)), MoveBy::create(1.0f, Vec2(-5, 0)), nullptr)));
  }
  Menu* menu = Menu::create();
  for (int i = 0; i < 10; ++i) {
    auto* item = MenuItemSprite::create(card(100, 60), card(100, 60), [](Ref*) {});
    item->setPosition(Vec2(static_cast<float>(i) * 70.0f - 350.0f, 400.0f));
    menu->addChild(item);
    item->runAction(RepeatForever::create(EaseBackInOut::create(MoveBy::create(1.0f, Vec2(0, 1)))));
  }
  layer->addChild(menu, 3);
  for (int i = 0; i < 4; ++i) {
    Label* l = Label::createWithTTF("Player " + std::to_string(i + 1), "fonts/Marker Felt.ttf", 30);
    l->setPosition(Vec2(100.0f + 150.0f * static_cast<float>(i), 980.0f));
    layer->addChild(l, 4);
  }
  layer->setTouchEnabled(true);
  return scene;
}

}  // namespace benchscene
