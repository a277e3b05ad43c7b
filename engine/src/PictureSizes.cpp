// The sizes of picture files that decoded, by full path and content, for the texture
// cache: decoding is most of a scene's start, and a texture keeps only the size.
#include <cstddef>
#include <mutex>
#include <unordered_map>

#include "PictureFile.h"
#include "engine/FileUtils.h"

namespace engine {
namespace detail {
namespace {

// The bytes are kept to prove a later read is the same file; past this many bytes in all
// new pictures are decoded each time rather than remembered.
constexpr std::size_t kKeptBytes = 16u << 20;

struct Decoded {
  std::string bytes;
  int width = 0;
  int height = 0;
};

struct Sizes {
  std::mutex mutex;
  std::unordered_map<std::string, Decoded> byPath;
  std::size_t kept = 0;
};

Sizes& sizes() {
  static Sizes s;
  return s;
}

}  // namespace

bool pictureFileSize(const std::string& full, int* width, int* height) {
  bool readable = false;
  std::string bytes = FileUtils::getInstance()->getStringFromFile(full, &readable);
  if (!readable) return false;
  Sizes& s = sizes();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.byPath.find(full);
    if (it != s.byPath.end() && it->second.bytes == bytes) {
      *width = it->second.width;
      *height = it->second.height;
      return true;
    }
  }
  std::vector<unsigned char> pixels;
  if (!decodePictureFile(full, bytes, width, height, &pixels)) return false;
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.byPath.find(full);
  if (it != s.byPath.end()) {
    s.kept -= it->second.bytes.size();
    s.byPath.erase(it);
  }
  if (s.kept + bytes.size() <= kKeptBytes) {
    s.kept += bytes.size();
    s.byPath.emplace(full, Decoded{std::move(bytes), *width, *height});
  }
  return true;
}

}  // namespace detail
}  // namespace engine
