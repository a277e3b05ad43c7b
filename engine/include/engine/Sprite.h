#pragma once
// A picture node. Its content size is its texture rectangle's size, which is the whole
// texture's size unless setTextureRect says otherwise. Pictures come from the texture
// cache (TextureCache::getInstance()); nothing is drawn.

#include <string>

#include "engine/Node.h"

namespace engine {

class Texture2D;

class Sprite : public Node {
 public:
  // An empty sprite (no texture, zero size).
  static Sprite* create();
  // nullptr, with a logged error naming the file, when the picture is missing or bad.
  static Sprite* create(const std::string& filename);
  static Sprite* create(const std::string& filename, const Rect& rect);
  // nullptr (logged) for a null texture.
  static Sprite* createWithTexture(Texture2D* texture);
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
  ~Sprite() override;

  bool init() override;
  virtual bool initWithFile(const std::string& filename);
  virtual bool initWithFile(const std::string& filename, const Rect& rect);
  virtual bool initWithTexture(Texture2D* texture);
  virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
  std::string getDescription() const override;

  // Replaces the picture; the texture rectangle becomes the whole new texture.
  // Null clears it (zero size).
  virtual void setTexture(Texture2D* texture);
  // From the texture cache; a missing picture keeps the current one (logged), false.
  bool setTexture(const std::string& filename);
  Texture2D* getTexture() const { return _texture; }
  virtual void setTextureRect(const Rect& rect);
  const Rect& getTextureRect() const { return _rect; }

  void setFlippedX(bool flipped) { _flippedX = flipped; }
  void setFlippedY(bool flipped) { _flippedY = flipped; }
  bool isFlippedX() const { return _flippedX; }
  bool isFlippedY() const { return _flippedY; }

  // The name the picture was loaded by (as passed to create / setTexture), or the
  // texture's key when it was given as a texture; "" when there is none.
  const std::string& getFileName() const { return _fileName; }

 public:
  Sprite() = default;

 protected:

  Texture2D* _texture = nullptr;
  Rect _rect;
  bool _flippedX = false;
  bool _flippedY = false;
  std::string _fileName;
};

}  // namespace engine
