// Menus and menu items.
#include "engine/Menu.h"

#include <algorithm>

#include "CoreInternal.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

namespace engine {

namespace {

// Defaults for font items made later. MenuItemFont::create copies them into the new item, so
// changing them leaves existing items alone.
int g_fontSize = 32;
std::string g_fontName = "fonts/arial.ttf";

}  // namespace

// ---- MenuItem ----

MenuItem* MenuItem::create() { return create(MenuCallback()); }

MenuItem* MenuItem::create(const MenuCallback& callback) {
  auto* m = new MenuItem();
  m->initWithCallback(callback);
  m->autorelease();
  return m;
}

// The subclasses' init methods call this first, because their image and label code reads the
// enabled and selected state set here.
bool MenuItem::initWithCallback(const MenuCallback& callback) {
  _anchorPoint = Vec2::ANCHOR_MIDDLE;
  _callback = callback;
  _enabled = true;
  _selected = false;
  return true;
}

std::string MenuItem::getDescription() const {
  return detail::describeNode(this, "MenuItem") + (_enabled ? "" : " disabled");
}

// Does nothing when the item is disabled or has no callback. The item passes itself, so one
// callback can serve several items and tell them apart.
void MenuItem::activate() {
  if (_enabled && _callback) _callback(this);
}

// The base item just records the state; MenuItemSprite's versions call these and then change what
// is shown.
void MenuItem::selected() { _selected = true; }
void MenuItem::unselected() { _selected = false; }
void MenuItem::setEnabled(bool enabled) { _enabled = enabled; }
Rect MenuItem::rect() const { return getBoundingBox(); }

// ---- MenuItemSprite ----

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
  return create(normal, selected, disabled, MenuCallback());
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const MenuCallback& callback) {
  // Without a disabled picture, a disabled item shows its normal one.
  return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback) {
  return detail::make<MenuItemSprite>(
      [&](MenuItemSprite* m) { return m->initWithNormalSprite(normal, selected, disabled, callback); });
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback) {
  initWithCallback(callback);
  // The normal image also gives the item its size, so with a null one the item has size zero.
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  return true;
}

std::string MenuItemSprite::getDescription() const {
  return detail::describeNode(this, "MenuItemSprite") + (_enabled ? "" : " disabled");
}

// slot refers to one of the three image members, so this one method serves them all. It accepts
// null, which empties the slot.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
  if (slot == image) return;
  Node* old = slot;
  // Assigned before the checks below, which have to see the new state of all three members.
  slot = image;
  // One node may serve several states; it is added once and removed when no state uses it.
  if (image && image->getParent() != this) {
    if (image->getParent()) {
      log("MenuItemSprite: the image already has another parent");
      // An image that belongs to another node is refused and the slot gets its earlier image back.
      slot = old;
      return;
    }
    addChild(image);
    // Puts the picture's lower left corner on the item's own, so the picture covers exactly the
    // item's content box when it is the normal image.
    image->setAnchorPoint(Vec2::ZERO);
    image->setPosition(Vec2::ZERO);
  }
  // If the normal and selected slots share picture A and the selected one becomes B, _normalImage
  // still points to A, so A stays a child.
  if (old && old != _normalImage && old != _selectedImage && old != _disabledImage) removeChild(old, true);
  updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
  replaceImage(_normalImage, image);
  // Just the normal picture decides the size; a larger selected picture does not make the item
  // bigger. After a refused image this measures the one that was kept.
  setContentSize(_normalImage ? _normalImage->getContentSize() : Size::ZERO);
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(_selectedImage, image); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(_disabledImage, image); }

// Picks one picture: the disabled one for a disabled item, the selected one for an enabled and
// selected item, otherwise the normal one. A missing picture falls back to the normal one.
void MenuItemSprite::updateImagesVisibility() {
  Node* shown = _normalImage;
  if (!_enabled && _disabledImage) {
    shown = _disabledImage;
  } else if (_enabled && _selected && _selectedImage) {
    shown = _selectedImage;
  }
  for (Node* n : {_normalImage, _selectedImage, _disabledImage}) {
    // Compares nodes, not slots, so a picture that serves two states gets the same answer both
    // times and is not hidden by the second.
    if (n) n->setVisible(n == shown);
  }
}

void MenuItemSprite::selected() {
  // The flag has to change first, since updateImagesVisibility reads it. The same order holds in
  // the two methods below.
  MenuItem::selected();
  updateImagesVisibility();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateImagesVisibility();
}

// ---- MenuItemImage ----

MenuItemImage* MenuItemImage::create() {
  // Empty names load nothing, so this gives an item without pictures and with size zero, to be
  // filled later by the setters.
  return detail::make<MenuItemImage>([](MenuItemImage* m) { return m->initWithNormalImage("", "", "", MenuCallback()); });
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage) {
  return create(normalImage, selectedImage, "", MenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage) {
  return create(normalImage, selectedImage, disabledImage, MenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const MenuCallback& callback) {
  return create(normalImage, selectedImage, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const MenuCallback& callback) {
  return detail::make<MenuItemImage>([&](MenuItemImage* m) {
    return m->initWithNormalImage(normalImage, selectedImage, disabledImage, callback);
  });
}

bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const MenuCallback& callback) {
  // An empty name means no picture is wanted and is silent, while a picture that fails to load is
  // logged. Both give null, and the item is made either way.
  auto load = [](const std::string& file) -> Node* {
    if (file.empty()) return nullptr;
    Sprite* s = Sprite::create(file);
    if (!s) log("MenuItemImage: picture \"%s\" is missing; the item is made without it", file.c_str());
    return s;
  };
  return initWithNormalSprite(load(normalImage), load(selectedImage), load(disabledImage), callback);
}

std::string MenuItemImage::getDescription() const {
  std::string d = detail::describeNode(this, "MenuItemImage") + (_enabled ? "" : " disabled");
  // The normal image may be a plain node set from outside, which has no file name to show.
  if (auto* s = dynamic_cast<Sprite*>(_normalImage)) d += " file=" + s->getFileName();
  return d;
}

// If the new picture cannot be loaded, the current one stays. The two methods below do the same.
void MenuItemImage::setNormalImageFile(const std::string& file) {
  if (Sprite* s = Sprite::create(file)) setNormalImage(s);
}
void MenuItemImage::setSelectedImageFile(const std::string& file) {
  if (Sprite* s = Sprite::create(file)) setSelectedImage(s);
}
void MenuItemImage::setDisabledImageFile(const std::string& file) {
  if (Sprite* s = Sprite::create(file)) setDisabledImage(s);
}

// ---- MenuItemLabel ----

MenuItemLabel* MenuItemLabel::create(Node* label) { return create(label, MenuCallback()); }

MenuItemLabel* MenuItemLabel::create(Node* label, const MenuCallback& callback) {
  return detail::make<MenuItemLabel>([&](MenuItemLabel* m) { return m->initWithLabel(label, callback); });
}

bool MenuItemLabel::initWithLabel(Node* label, const MenuCallback& callback) {
  initWithCallback(callback);
  setLabel(label);
  return true;
}

std::string MenuItemLabel::getDescription() const {
  return detail::describeNode(this, "MenuItemLabel") + (_enabled ? "" : " disabled");
}

void MenuItemLabel::setLabel(Node* label) {
  if (label == _label) return;
  // The old label goes before the new one is checked, so a label refused for having a parent
  // leaves the item with no label and size zero.
  if (_label) removeChild(_label, true);
  _label = nullptr;
  if (label) {
    if (label->getParent()) {
      log("MenuItemLabel: the label already has a parent");
    } else {
      _label = label;
      addChild(label);
      // Aligns the label's lower left corner with the item's, so the content size set below covers
      // the label.
      label->setAnchorPoint(Vec2::ZERO);
      label->setPosition(Vec2::ZERO);
      // Remembered now so that setEnabled has the label's own colour to return to.
      _colorBackup = label->getColor();
    }
  }
  setContentSize(_label ? _label->getContentSize() : Size::ZERO);
}

// Works for a Label only; with another kind of node the text is ignored. The item's size is copied
// afterwards because the new text has resized the label.
void MenuItemLabel::setString(const std::string& text) {
  if (auto* l = dynamic_cast<Label*>(_label)) {
    l->setString(text);
    setContentSize(l->getContentSize());
  }
}

void MenuItemLabel::selected() { MenuItem::selected(); }
void MenuItemLabel::unselected() { MenuItem::unselected(); }

void MenuItemLabel::setEnabled(bool enabled) {
  // Acts on a real change only. Disabling twice would otherwise save the disabled colour as the
  // backup and lose the label's own.
  if (_enabled != enabled && _label) {
    if (!enabled) {
      // Read at this moment, so a colour given to the label since it was set is also restored.
      _colorBackup = _label->getColor();
      _label->setColor(_disabledColor);
    } else {
      _label->setColor(_colorBackup);
    }
  }
  // Comes last because the comparison above needs the old value of _enabled.
  MenuItem::setEnabled(enabled);
}

// ---- MenuItemFont ----

MenuItemFont* MenuItemFont::create(const std::string& text) { return create(text, MenuCallback()); }

MenuItemFont* MenuItemFont::create(const std::string& text, const MenuCallback& callback) {
  auto* m = new MenuItemFont();
  // Copied into the item, so that setFontSizeObj and setFontNameObj can later change one value and
  // keep the other.
  m->_fontName = g_fontName;
  m->_fontSize = g_fontSize;
  m->initWithLabel(Label::createWithTTF(text, m->_fontName, static_cast<float>(m->_fontSize)), callback);
  m->autorelease();
  return m;
}

void MenuItemFont::setFontSize(int size) { g_fontSize = size; }
int MenuItemFont::getFontSize() { return g_fontSize; }
void MenuItemFont::setFontName(const std::string& name) { g_fontName = name; }
const std::string& MenuItemFont::getFontName() { return g_fontName; }

// Changes this item alone, unlike setFontSize. The label is laid out again with the item's own
// font name, and the item then takes over its new size.
void MenuItemFont::setFontSizeObj(int size) {
  _fontSize = size;
  if (auto* l = dynamic_cast<Label*>(_label)) {
    l->setTTFConfig(TTFConfig(_fontName, static_cast<float>(size)));
    setContentSize(l->getContentSize());
  }
}

// The counterpart for the name, keeping the item's current size.
void MenuItemFont::setFontNameObj(const std::string& name) {
  _fontName = name;
  if (auto* l = dynamic_cast<Label*>(_label)) {
    l->setTTFConfig(TTFConfig(name, static_cast<float>(_fontSize)));
    setContentSize(l->getContentSize());
  }
}

// ---- Menu ----

Menu* Menu::create() { return createWithArray(std::vector<MenuItem*>()); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
  return detail::make<Menu>([&](Menu* m) { return m->initWithArray(items); });
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) { return createWithArray(items.asStdVector()); }

// A null item gives an empty menu, because initWithArray skips null entries.
Menu* Menu::createWithItem(MenuItem* item) { return createWithArray(std::vector<MenuItem*>{item}); }

bool Menu::init() { return initWithArray(std::vector<MenuItem*>()); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
  if (!Layer::init()) return false;
  _enabled = true;
  Size win = Director::getInstance()->getWinSize();
  // Puts the menu's origin at half the window size, so item positions count from there and the
  // align methods can spread items around zero.
  setPosition(Vec2(win.width / 2, win.height / 2));
  int z = 0;
  for (MenuItem* item : items) {
    // Rising z values keep the children sorted in list order, which the align methods and the
    // touch search depend on. Null entries are skipped and use up no number.
    if (item) Layer::addChild(item, z++);
  }
  // Mode and swallowing are set before touch is enabled, so a new menu registers its listener
  // once, with the right settings.
  setTouchMode(Touch::DispatchMode::ONE_BY_ONE);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  return true;
}

std::string Menu::getDescription() const {
  return detail::describeNode(this, "Menu") + (_enabled ? "" : " disabled");
}

void Menu::addChild(Node* child) { Layer::addChild(child); }
void Menu::addChild(Node* child, int zOrder) { Layer::addChild(child, zOrder); }
void Menu::addChild(Node* child, int zOrder, int tag) { Layer::addChild(child, zOrder, tag); }
void Menu::addChild(Node* child, int zOrder, const std::string& name) { Layer::addChild(child, zOrder, name); }

void Menu::removeChild(Node* child, bool cleanup) {
  // Forgets the item before it can be destroyed, so later touch events do not use a dead pointer.
  // The touch itself stays active and may still select another item.
  if (child == _selectedItem) _selectedItem = nullptr;
  Layer::removeChild(child, cleanup);
}

void Menu::alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }

// Stacks the children from top to bottom in sorted order, centred on the menu's origin. Hidden
// children take up space too.
void Menu::alignItemsVerticallyWithPadding(float padding) {
  std::vector<Node*> items = getSortedChildren();
  // Starts at minus one padding because there is one gap fewer than items. Heights 40 and 20 with
  // padding 10 give -10 + 50 + 30 = 70.
  float height = -padding;
  for (Node* n : items) height += n->getContentSize().height * n->getScaleY() + padding;
  float y = height / 2.0f;
  for (Node* n : items) {
    float h = n->getContentSize().height * n->getScaleY();
    // Places the centre, which suits the middle anchor that menu items are given. In the example y
    // starts at 35, so the first item goes to 15; y then drops to -15 and the second goes to -25.
    n->setPosition(Vec2(0, y - h / 2.0f));
    y -= h + padding;
  }
}

void Menu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }

// The same scheme from left to right: widths 40 and 20 with padding 10 total 70, so x starts at
// -35 and the centres land at -15 and 25.
void Menu::alignItemsHorizontallyWithPadding(float padding) {
  std::vector<Node*> items = getSortedChildren();
  float width = -padding;
  for (Node* n : items) width += n->getContentSize().width * n->getScaleX() + padding;
  float x = -width / 2.0f;
  for (Node* n : items) {
    float w = n->getContentSize().width * n->getScaleX();
    n->setPosition(Vec2(x + w / 2.0f, 0));
    x += w + padding;
  }
}

MenuItem* Menu::getItemForTouch(const Vec2& worldPoint) const {
  std::vector<Node*> items = getSortedChildren();
  // Goes backwards so that the item on top wins where several overlap. Hidden or disabled items
  // are passed over, which lets an item beneath them take the touch.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (item && item->isVisible() && item->isEnabled() && item->hitTest(worldPoint)) return item;
  }
  return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
  // The menu follows one touch at a time, so a second finger is refused while the first is down.
  // Returning false leaves the touch to other listeners.
  if (_activeTouch || !_enabled || !isVisibleInTree()) return false;
  MenuItem* item = getItemForTouch(touch->getLocation());
  if (!item) return false;
  _selectedItem = item;
  // Compared by pointer in the other handlers to ignore touches that are not the menu's own.
  _activeTouch = touch;
  item->selected();
  return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
  if (touch != _activeTouch) return;
  // Sliding off an item deselects it, and sliding onto another one, or back, selects that, so the
  // finger can still choose before it lifts.
  MenuItem* item = getItemForTouch(touch->getLocation());
  // Also covers moving over empty space, where both are null, and avoids repeated selected calls
  // on the same item.
  if (item == _selectedItem) return;
  if (_selectedItem) _selectedItem->unselected();
  _selectedItem = item;
  if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch, Event*) {
  if (touch != _activeTouch) return;
  // Cleared before the callback runs: if it removes the menu, onExit finds nothing left to
  // deselect, and a new touch can be accepted.
  _activeTouch = nullptr;
  MenuItem* item = _selectedItem;
  _selectedItem = nullptr;
  if (!item) return;
  // The callback may remove this menu or replace the scene; keep both alive through it.
  RefPtr<Menu> self(this);
  RefPtr<MenuItem> keep(item);
  // Done before the callback, so the item looks normal again even if the callback goes on to
  // another scene.
  item->unselected();
  // The item may have been removed or moved since the last move event, so its parent and the
  // finger's final position are checked once more. activate itself refuses a disabled item.
  if (item->getParent() == this && item->hitTest(touch->getLocation())) item->activate();
}

void Menu::onTouchCancelled(Touch* touch, Event*) {
  if (touch != _activeTouch) return;
  _activeTouch = nullptr;
  // A cancelled touch restores the item's look without activating it.
  if (_selectedItem) _selectedItem->unselected();
  _selectedItem = nullptr;
}

// Leaving the scene during a touch means its end may never arrive. A leftover _activeTouch would
// make onTouchBegan refuse touches after the menu enters again.
void Menu::onExit() {
  if (_selectedItem) _selectedItem->unselected();
  _selectedItem = nullptr;
  _activeTouch = nullptr;
  Layer::onExit();
}

}  // namespace engine
