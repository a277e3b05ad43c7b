/*
 * Records a picture's size in pixels and stores no pixel data. Both init methods check for
 * positive dimensions before writing, so a failed call returns false and leaves the earlier size
 * in place.
 */
#include "engine/Texture2D.h"

#include "engine/Image.h"
#include "engine/Log.h"

namespace engine {

bool Texture2D::initWithImage(Image* image) {
  if (image == nullptr || image->getWidth() <= 0 || image->getHeight() <= 0) {
    log("Texture2D: cannot make a texture from an empty image");
    return false;
  }
  _pixelsWide = image->getWidth();
  _pixelsHigh = image->getHeight();
  return true;
}

bool Texture2D::initWithSize(int pixelsWide, int pixelsHigh) {
  if (pixelsWide <= 0 || pixelsHigh <= 0) {
    log("Texture2D: bad size %dx%d", pixelsWide, pixelsHigh);
    return false;
  }
  _pixelsWide = pixelsWide;
  _pixelsHigh = pixelsHigh;
  return true;
}

Size Texture2D::getContentSize() const {
  return Size(static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh));
}

// No scale factor is applied, so both sizes are equal.
Size Texture2D::getContentSizeInPixels() const { return getContentSize(); }

}  // namespace engine
