#pragma once
// Menus and their items. Main thread only.
//
// A menu is a layer that claims, one by one and swallowing, a touch that begins on one of
// its enabled, visible items (topmost item first) while the menu itself is enabled and
// visible; the item shows its selected state while the finger is on it and is activated
// (its callback runs with the item as sender) when the touch ends on it. A touch that
// begins elsewhere is left to the nodes below. Disabled items do not react.
// Items are placed in the menu's space; a new menu sits at the centre of the window.

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Layer.h"
#include "engine/Ref.h"

namespace engine {

class Label;
class Sprite;

using MenuCallback = std::function<void(Ref*)>;

class MenuItem : public Node {
 public:
  static MenuItem* create();
  static MenuItem* create(const MenuCallback& callback);

  bool initWithCallback(const MenuCallback& callback);
  std::string getDescription() const override;

  void setCallback(const MenuCallback& callback) { _callback = callback; }
  // Runs the callback when enabled.
  virtual void activate();
  virtual void selected();
  virtual void unselected();
  bool isSelected() const { return _selected; }
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return _enabled; }
  // The item's rectangle in the menu's space.
  Rect rect() const;

 public:
  MenuItem() = default;

 protected:
  MenuCallback _callback;
  bool _selected = false;
  bool _enabled = true;
};

// An item shown by up to three nodes (normal, selected, disabled); its content size is
// the normal node's.
class MenuItemSprite : public MenuItem {
 public:
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
  static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& callback);
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);

  bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);
  std::string getDescription() const override;

  void setNormalImage(Node* image);
  void setSelectedImage(Node* image);
  void setDisabledImage(Node* image);
  Node* getNormalImage() const { return _normalImage; }
  Node* getSelectedImage() const { return _selectedImage; }
  Node* getDisabledImage() const { return _disabledImage; }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 public:
  MenuItemSprite() = default;

 protected:
  void updateImagesVisibility();
  void replaceImage(Node*& slot, Node* image);

  Node* _normalImage = nullptr;
  Node* _selectedImage = nullptr;
  Node* _disabledImage = nullptr;
};

// An item made from picture files. A picture that is missing is logged and the item is
// made without it (zero size, so it cannot be touched).
class MenuItemImage : public MenuItemSprite {
 public:
  static MenuItemImage* create();
  static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage);
  static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                               const std::string& disabledImage);
  static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                               const MenuCallback& callback);
  static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                               const std::string& disabledImage, const MenuCallback& callback);

  bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                           const std::string& disabledImage, const MenuCallback& callback);
  std::string getDescription() const override;

  void setNormalImageFile(const std::string& file);
  void setSelectedImageFile(const std::string& file);
  void setDisabledImageFile(const std::string& file);

 public:
  MenuItemImage() = default;

 protected:
};

// An item shown by a label (any node); a disabled item shows the label in the disabled colour.
class MenuItemLabel : public MenuItem {
 public:
  static MenuItemLabel* create(Node* label);
  static MenuItemLabel* create(Node* label, const MenuCallback& callback);

  bool initWithLabel(Node* label, const MenuCallback& callback);
  std::string getDescription() const override;

  void setString(const std::string& text);
  Node* getLabel() const { return _label; }
  void setLabel(Node* label);
  void setDisabledColor(const Color3B& color) { _disabledColor = color; }
  const Color3B& getDisabledColor() const { return _disabledColor; }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 public:
  MenuItemLabel() = default;

 protected:
  Node* _label = nullptr;
  Color3B _colorBackup = Color3B::WHITE;
  Color3B _disabledColor = Color3B(126, 126, 126);
  float _originalScale = 1.0f;
};

// A label item in the menu font (default "fonts/arial.ttf", 32).
class MenuItemFont : public MenuItemLabel {
 public:
  static MenuItemFont* create(const std::string& text = "");
  static MenuItemFont* create(const std::string& text, const MenuCallback& callback);

  static void setFontSize(int size);
  static int getFontSize();
  static void setFontName(const std::string& name);
  static const std::string& getFontName();

  void setFontSizeObj(int size);
  int getFontSizeObj() const { return _fontSize; }
  void setFontNameObj(const std::string& name);
  const std::string& getFontNameObj() const { return _fontName; }

 public:
  MenuItemFont() = default;

 protected:
  int _fontSize = 32;
  std::string _fontName;
};

class Menu : public Layer {
 public:
  static constexpr float kDefaultPadding = 5.0f;

  static Menu* create();
  // Menu::create(a, b, c) or Menu::create(a, b, c, nullptr): null entries are skipped.
  template <typename... Items>
  static Menu* create(MenuItem* first, Items... rest) {
    std::vector<MenuItem*> items;
    collect(items, first);
    (collect(items, rest), ...);
    return createWithArray(items);
  }
  static Menu* createWithArray(const std::vector<MenuItem*>& items);
  static Menu* createWithArray(const Vector<MenuItem*>& items);
  static Menu* createWithItem(MenuItem* item);

  bool init() override;
  virtual bool initWithArray(const std::vector<MenuItem*>& items);
  std::string getDescription() const override;

  void addChild(Node* child) override;
  void addChild(Node* child, int zOrder) override;
  void addChild(Node* child, int zOrder, int tag) override;
  void addChild(Node* child, int zOrder, const std::string& name) override;
  void removeChild(Node* child, bool cleanup = true) override;

  void alignItemsVertically();
  void alignItemsVerticallyWithPadding(float padding);
  void alignItemsHorizontally();
  void alignItemsHorizontallyWithPadding(float padding);

  virtual void setEnabled(bool enabled) { _enabled = enabled; }
  bool isEnabled() const { return _enabled; }

  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;
  void onExit() override;

  // The enabled, visible item under a world point, topmost first; nullptr when none.
  MenuItem* getItemForTouch(const Vec2& worldPoint) const;

 public:
  Menu() = default;

 protected:

  static void collect(std::vector<MenuItem*>& items, MenuItem* item) { if (item) items.push_back(item); }
  template <typename I, typename = std::enable_if_t<std::is_integral<I>::value>>
  static void collect(std::vector<MenuItem*>&, I) {}  // a NULL terminator
  static void collect(std::vector<MenuItem*>&, std::nullptr_t) {}

  bool _enabled = true;
  MenuItem* _selectedItem = nullptr;
  Touch* _activeTouch = nullptr;
};

}  // namespace engine
