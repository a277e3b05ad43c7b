#pragma once
// A decoded picture: 8-bit RGBA pixels, rows top to bottom. PNG only (libpng).
// A file or buffer that does not decode gives false and a log line, never a crash.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Image : public Ref {
 public:
  // Larger pictures are refused (it bounds the memory a hostile file can ask for).
  static constexpr int kMaxDimension = 8192;

  Image() = default;

  // The path follows FileUtils' read rule (relative names through the search paths).
  bool initWithImageFile(const std::string& path);
  bool initWithImageData(const unsigned char* data, size_t size);
  // Takes RGBA pixels as they are (size must be width * height * 4).
  bool initWithRawData(const unsigned char* rgba, size_t size, int width, int height);

  int getWidth() const { return _width; }
  int getHeight() const { return _height; }
  const unsigned char* getData() const { return _pixels.data(); }
  size_t getDataLen() const { return _pixels.size(); }
  bool hasAlpha() const { return true; }
  // The resolved path of the last initWithImageFile, "" otherwise.
  const std::string& getFilePath() const { return _filePath; }

  // Encodes the pixels as a PNG file (atomic write; relative paths in the writable folder).
  bool saveToFile(const std::string& path) const;
  // Encodes the pixels as PNG bytes; empty when there are no pixels.
  std::vector<unsigned char> encodePng() const;

 private:
  int _width = 0;
  int _height = 0;
  std::vector<unsigned char> _pixels;
  std::string _filePath;
};

}  // namespace engine
