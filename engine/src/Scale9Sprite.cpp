/*
 * Keeps a sprite's displayed size apart from the natural size of its picture, with the cap insets
 * stored beside them. Loading and picture changes run through Sprite first; this class then
 * records the natural size and settles the displayed one.
 */
#include "engine/Scale9Sprite.h"

#include "CoreInternal.h"
#include "engine/Texture2D.h"

namespace engine {

Scale9Sprite* Scale9Sprite::create() {
  return detail::make<Scale9Sprite>([](Scale9Sprite* s) { return s->init(); });
}
Scale9Sprite* Scale9Sprite::create(const std::string& file) {
  return detail::make<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(file); });
}
Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
  return detail::make<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(file, capInsets); });
}
Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
  return create(file, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file) { return initWithFile(file, Rect::ZERO); }

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& capInsets) {
  if (!Sprite::initWithFile(file)) return false;
  _capInsets = capInsets;
  // Sprite::initWithFile() has just sized the node to the picture, so this is the natural size.
  _originalSize = _contentSize;
  return true;
}

std::string Scale9Sprite::getDescription() const {
  std::string d = detail::describeNode(this, "Scale9Sprite");
  if (!_fileName.empty()) d += " file=" + _fileName;
  return d;
}

void Scale9Sprite::setContentSize(const Size& size) { Node::setContentSize(size); }

void Scale9Sprite::setTexture(Texture2D* texture) {
  // Saved first because Sprite::setTexture() resizes the node to a new picture. Only a sprite that
  // had no picture before takes the new size.
  Size keep = _contentSize;
  bool hadPicture = _texture != nullptr;
  Sprite::setTexture(texture);
  _originalSize = texture ? texture->getContentSize() : Size::ZERO;
  // A nine-patch keeps its chosen size when its picture changes.
  if (hadPicture) Node::setContentSize(keep);
}

}  // namespace engine
