/*
 * Builds the pieces that the menu scenes share out of engine nodes, attaching each to the parent
 * it is given. Positions are design coordinates passed through shell::designPoint, and most pieces
 * scale by shell::widthRatio. When a label, picture or image item can't be created, its builder
 * returns nullptr and leaves the parent unchanged, so callers must test a result before using it.
 */
#include "OnlineMenuParts.h"

#include "shell/GameGlobals.h"
#include "shell/SceneFrame.h"

using namespace engine;

namespace online_menu {

namespace {
const Color3B kTitleColour(166, 166, 166);
const Color3B kGreetingColour(255, 255, 255);
}  // namespace

const Color3B kCaptionColour(96, 56, 19);

void startMenu(Layer* layer) {
  layer->setTouchMode(Touch::DispatchMode::ALL_AT_ONCE);
  layer->setTouchEnabled(true);
  shell::runEntryGuard();
}

void addHeading(Node* parent, const std::string& title) {
  const float r = shell::widthRatio();
  addLabel(parent, title, 60.0f, kTitleColour, r, 384.0f, 830.0f);
  // The user name is read once, here; a later change of strUserName doesn't reach a heading
  // already built.
  addLabel(parent, greetingText(strUserName), 24.0f, kGreetingColour, r, 384.0f, 780.0f);
}

Sprite* addTitlePicture(Node* parent) {
  Sprite* title = Sprite::create("Title_1.png");
  if (!title) return nullptr;
  title->setScale(shell::widthRatio() * 0.5f);
  title->setPosition(shell::designPoint(384.0f, 920.0f));
  parent->addChild(title);
  return title;
}

std::string greetingText(const std::string& userName) {
  return "Signed in as : " + (userName.empty() ? std::string("_____") : userName);
}

Label* addLabel(Node* parent, const std::string& text, float fontSize, const Color3B& colour, float scale, float x,
                float y) {
  Label* label = Label::createWithTTF(text, shell::kMenuFont, fontSize);
  if (!label) return nullptr;
  label->setTextColor(Color4B(colour.r, colour.g, colour.b, 255));
  label->setScale(scale);
  label->setPosition(shell::designPoint(x, y));
  parent->addChild(label);
  return label;
}

Label* addCaption(Node* picture, const std::string& text, float fontSize, const Color3B& colour) {
  if (!picture) return nullptr;
  Label* label = Label::createWithTTF(text, shell::kMenuFont, fontSize);
  if (!label) return nullptr;
  label->setTextColor(Color4B(colour.r, colour.g, colour.b, 255));
  label->setScale(1.0f);
  const Size size = picture->getContentSize();
  // A child's position is in the picture's own unscaled space, so half the content size is the
  // centre whatever the picture's scale: a 200 by 80 picture gives (100, 40).
  label->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
  picture->addChild(label);
  return label;
}

MenuItemImage* addImageButton(Node* parent, const char* picture, int tag, float x, float y,
                              const MenuCallback& callback, Menu** menuOut) {
  MenuItemImage* item = MenuItemImage::create(picture, picture, callback);
  if (!item) return nullptr;
  item->setScale(shell::widthRatio());
  item->setTag(tag);
  Menu* menu = Menu::create(item, nullptr);
  // The menu is placed, not the item, which stays at the menu's origin; moving the button later
  // means moving the menu.
  menu->setPosition(shell::designPoint(x, y));
  parent->addChild(menu);
  // Written only on success: after a nullptr result the caller's menu pointer still holds its
  // earlier value.
  if (menuOut) *menuOut = menu;
  return item;
}

void runFlatPressPulse(Node* node, float restX, float restY, float pulseX, float pulseY) {
  if (!node) return;
  // Both targets are absolute scales, so a node pressed again in mid-pulse still ends at its rest
  // scale.
  node->runAction(Sequence::create(ScaleTo::create(shell::kPulseStepSeconds, pulseX, pulseY),
                                   ScaleTo::create(shell::kPulseStepSeconds, restX, restY), nullptr));
}

}  // namespace online_menu
