/*
 * Shows a texture, or a rectangle of one, and takes its content size from that rectangle. The file
 * variants get the texture from TextureCache and hand it to the texture variants, and all of them
 * end in setTextureRect(). The sprite holds one reference to its current texture, released when
 * the texture is replaced or the sprite destroyed.
 */
#include "engine/Sprite.h"

#include "CoreInternal.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

Sprite::~Sprite() {
  if (_texture) _texture->release();
}

Sprite* Sprite::create() {
  return detail::make<Sprite>([](Sprite* s) { return s->init(); });
}
Sprite* Sprite::create(const std::string& filename) {
  return detail::make<Sprite>([&](Sprite* s) { return s->initWithFile(filename); });
}
Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
  return detail::make<Sprite>([&](Sprite* s) { return s->initWithFile(filename, rect); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
  return detail::make<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
  return detail::make<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

bool Sprite::init() {
  _anchorPoint = Vec2::ANCHOR_MIDDLE;
  return true;
}

bool Sprite::initWithFile(const std::string& filename) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) {
    log("Sprite: cannot load the picture \"%s\"", filename.c_str());
    return false;
  }
  if (!initWithTexture(texture)) return false;
  // Replaces the texture's key, set by initWithTexture(), with the name the caller used.
  _fileName = filename;
  return true;
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
  if (!initWithFile(filename)) return false;
  // The whole picture was selected by the load; this narrows it and resizes the node to match.
  setTextureRect(rect);
  return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
  if (!texture) {
    log("Sprite: null texture");
    return false;
  }
  Size s = texture->getContentSize();
  return initWithTexture(texture, Rect(0, 0, s.width, s.height));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
  if (!texture) {
    log("Sprite: null texture");
    return false;
  }
  init();
  // The new texture is retained before the old one is released, so passing the current texture
  // again cannot drop its last reference.
  texture->retain();
  if (_texture) _texture->release();
  _texture = texture;
  _fileName = texture->getKey();
  setTextureRect(rect);
  return true;
}

std::string Sprite::getDescription() const {
  std::string d = detail::describeNode(this, "Sprite");
  if (!_fileName.empty()) d += " file=" + _fileName;
  return d;
}

void Sprite::setTexture(Texture2D* texture) {
  // Setting the same texture again keeps the current rectangle and size, even a partial rectangle.
  if (texture == _texture) return;
  if (texture) texture->retain();
  if (_texture) _texture->release();
  _texture = texture;
  _fileName = texture ? texture->getKey() : std::string();
  // A null texture is allowed here, unlike in initWithTexture(): it clears the file name and
  // shrinks the sprite to zero size.
  Size s = texture ? texture->getContentSize() : Size::ZERO;
  setTextureRect(Rect(0, 0, s.width, s.height));
}

bool Sprite::setTexture(const std::string& filename) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) {
    log("Sprite: cannot load the picture \"%s\"", filename.c_str());
    return false;
  }
  setTexture(texture);
  // Also needed when the texture is unchanged, since setTexture() then returns before touching the
  // name.
  _fileName = filename;
  return true;
}

void Sprite::setTextureRect(const Rect& rect) {
  _rect = rect;
  setContentSize(rect.size);
}

}  // namespace engine
