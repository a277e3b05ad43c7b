#pragma once
// A texture of the headless engine: the size of a decoded picture and the key it was
// loaded under. No pixels are kept (nothing is drawn). Content size equals the size in
// pixels (the engine has no content scale).

#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Image;

class Texture2D : public Ref {
 public:
  Texture2D() = default;

  // False (logged) for a null or empty image.
  bool initWithImage(Image* image);
  bool initWithSize(int pixelsWide, int pixelsHigh);

  int getPixelsWide() const { return _pixelsWide; }
  int getPixelsHigh() const { return _pixelsHigh; }
  Size getContentSize() const;
  Size getContentSizeInPixels() const;

  // The texture cache's key (a full path or the key given with an image); "" when uncached.
  const std::string& getPath() const { return _path; }
  const std::string& getKey() const { return _path; }
  void setPath(const std::string& path) { _path = path; }

 private:
  int _pixelsWide = 0;
  int _pixelsHigh = 0;
  std::string _path;
};

}  // namespace engine
