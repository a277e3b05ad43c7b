#pragma once
// A nine-patch picture: its content size (the preferred size) may differ from the
// picture's; the cap insets say which border stays unscaled (recorded only: nothing is
// drawn). The content size starts as the picture's size.

#include <string>

#include "engine/Sprite.h"

namespace engine {

class Scale9Sprite : public Sprite {
 public:
  static Scale9Sprite* create();
  // nullptr (logged) when the picture is missing.
  static Scale9Sprite* create(const std::string& file);
  static Scale9Sprite* create(const std::string& file, const Rect& capInsets);
  static Scale9Sprite* create(const Rect& capInsets, const std::string& file);

  bool initWithFile(const std::string& file) override;
  bool initWithFile(const std::string& file, const Rect& capInsets) override;
  std::string getDescription() const override;

  void setContentSize(const Size& size) override;
  void setPreferredSize(const Size& size) { setContentSize(size); }
  Size getPreferredSize() const { return _contentSize; }
  void setCapInsets(const Rect& insets) { _capInsets = insets; }
  const Rect& getCapInsets() const { return _capInsets; }
  // The picture's own size.
  Size getOriginalSize() const { return _originalSize; }
  void setTexture(Texture2D* texture) override;

 public:
  Scale9Sprite() = default;

 protected:
  Rect _capInsets;
  Size _originalSize;
};

}  // namespace engine
