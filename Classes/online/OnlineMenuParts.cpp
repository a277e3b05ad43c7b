#include "OnlineMenuParts.h"

#include "shell/SceneFrame.h"

using namespace engine;

namespace online_menu {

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
  menu->setPosition(shell::designPoint(x, y));
  parent->addChild(menu);
  if (menuOut) *menuOut = menu;
  return item;
}

void runFlatPressPulse(Node* node, float restX, float restY, float pulseX, float pulseY) {
  if (!node) return;
  node->runAction(Sequence::create(ScaleTo::create(shell::kPulseStepSeconds, pulseX, pulseY),
                                   ScaleTo::create(shell::kPulseStepSeconds, restX, restY), nullptr));
}

}  // namespace online_menu
