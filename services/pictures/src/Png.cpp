/*
 * Draws a flat two-tone square and encodes it in memory: the id is hashed to one colour, an RGBA
 * buffer is filled with it, and libpng turns the buffer into PNG bytes. No state outlives a call.
 */
#include "Png.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace pictures {
namespace {

// FNV-1a: a stable colour per id, the same in every run.
uint32_t hashOf(const std::string& text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

}  // namespace

std::string makePicture(const std::string& uid, int width, int height) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return {};
  const uint32_t h = hashOf(uid);
  // Red, green and blue are the low three bytes of the hash; the top byte is dropped.
  const uint8_t r = static_cast<uint8_t>(h >> 16), g = static_cast<uint8_t>(h >> 8), b = static_cast<uint8_t>(h);
  // Halfway to white, so it cannot overflow: 100 becomes 100 + 155 / 2 = 177.
  const auto lighter = [](uint8_t c) { return static_cast<uint8_t>(c + (255 - c) / 2); };

  const size_t w = static_cast<size_t>(width), ht = static_cast<size_t>(height);
  std::vector<uint8_t> pixels(w * ht * 4);
  for (size_t y = 0; y < ht; ++y) {
    for (size_t x = 0; x < w; ++x) {
      // A width of 10 makes columns 2 to 7 inner; a side below 4 has no frame there, as w / 4 is
      // 0.
      const bool inner = x >= w / 4 && x < w - w / 4 && y >= ht / 4 && y < ht - ht / 4;
      uint8_t* p = &pixels[(y * w + x) * 4];
      p[0] = inner ? lighter(r) : r;
      p[1] = inner ? lighter(g) : g;
      p[2] = inner ? lighter(b) : b;
      p[3] = 255;
    }
  }

  // libpng's simplified API: no setjmp, the size is asked for first.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr) || size == 0) {
    png_image_free(&image);
    return {};
  }
  std::string out(static_cast<size_t>(size), '\0');
  if (!png_image_write_to_memory(&image, &out[0], &size, 0, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  out.resize(static_cast<size_t>(size));
  png_image_free(&image);
  return out;
}

}  // namespace pictures
