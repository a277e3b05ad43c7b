/*
 * Decodes PNG bytes into RGBA pixels kept by an Image, and encodes those pixels back to PNG. A
 * file load finds and reads the path through FileUtils, then takes the same decoder as a load from
 * memory; raw RGBA skips the decoder and is just checked and copied. The loaders work on local
 * variables and assign the members last, so a failed load leaves the image with its earlier
 * content. Saving encodes to memory first and writes the file after that.
 */
#include "engine/Image.h"

#include <png.h>

#include <cstring>

#include "PictureFile.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

// libpng's simplified API reports errors through the image's message and keeps its
// longjmp inside the library, so a broken file is just a false result here.
bool decodePng(const unsigned char* data, size_t size, int& width, int& height, std::vector<unsigned char>& pixels,
               std::string& error) {
  // A file that was read but is empty ends here, since its string has size 0.
  if (data == nullptr || size == 0) {
    error = "no data";
    return false;
  }
  png_image image;
  // libpng expects a zeroed struct with the version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  // Just the header has been read so far, so a picture with huge claimed dimensions is refused
  // before its pixel buffer is allocated.
  if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(Image::kMaxDimension) ||
      image.height > static_cast<png_uint_32>(Image::kMaxDimension)) {
    error = "size " + std::to_string(image.width) + "x" + std::to_string(image.height) + " is out of bounds";
    png_image_free(&image);
    return false;
  }
  // PNG_IMAGE_SIZE depends on the format, so the format must be set first. At four bytes per pixel
  // a 2x3 picture needs 24 bytes, whatever colour type the file has.
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> buffer(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without gaps, top row first.
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels.swap(buffer);
  return true;
}

// Resolves path by FileUtils' read rule and reads the file; false (logged) when it is
// missing or unreadable.
bool readPictureFile(const std::string& path, std::string* full, std::string* bytes) {
  FileUtils* files = FileUtils::getInstance();
  *full = files->fullPathForFilename(path);
  if (full->empty()) {
    log("Image: picture \"%s\" not found", path.c_str());
    return false;
  }
  // The flag separates a failed read from an empty file, which the returned string alone cannot
  // do.
  bool readable = false;
  *bytes = files->getStringFromFile(*full, &readable);
  return readable;
}

}  // namespace

namespace detail {

// Writes the out parameters on success alone; full serves just to name the file in the log.
bool decodePictureFile(const std::string& full, const std::string& bytes, int* width, int* height,
                       std::vector<unsigned char>* pixels) {
  std::string error;
  if (!decodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), *width, *height, *pixels,
                 error)) {
    log("Image: %s does not decode as PNG: %s", full.c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace detail

bool Image::initWithImageFile(const std::string& path) {
  std::string full;
  std::string bytes;
  if (!readPictureFile(path, &full, &bytes)) return false;
  int w = 0;
  int h = 0;
  std::vector<unsigned char> pixels;
  if (!detail::decodePictureFile(full, bytes, &w, &h, &pixels)) return false;
  _width = w;
  _height = h;
  _pixels.swap(pixels);
  _filePath = full;
  return true;
}

bool Image::initWithImageData(const unsigned char* data, size_t size) {
  std::string error;
  int w = 0;
  int h = 0;
  std::vector<unsigned char> pixels;
  if (!decodePng(data, size, w, h, pixels, error)) {
    log("Image: %zu bytes do not decode as PNG: %s", size, error.c_str());
    return false;
  }
  _width = w;
  _height = h;
  _pixels.swap(pixels);
  // These pixels came from no file, so a path left by an earlier load must go.
  _filePath.clear();
  return true;
}

// The size must match exactly: 2x2 needs 16 bytes, and 15 or 17 are refused. Widening to size_t
// before multiplying keeps the product out of int range trouble. The bytes are copied, so the
// caller keeps its buffer.
bool Image::initWithRawData(const unsigned char* rgba, size_t size, int width, int height) {
  if (rgba == nullptr || width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension ||
      size != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    log("Image: raw data of %zu bytes does not fit %dx%d RGBA", size, width, height);
    return false;
  }
  _width = width;
  _height = height;
  _pixels.assign(rgba, rgba + size);
  _filePath.clear();
  return true;
}

// Encodes in two passes: with a null buffer libpng just reports the size needed, then the second
// call fills a buffer of that size. An empty result means no pixels or a failed encode.
std::vector<unsigned char> Image::encodePng() const {
  std::vector<unsigned char> out;
  if (_pixels.empty()) return out;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(_width);
  image.height = static_cast<png_uint_32>(_height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, _pixels.data(), 0, nullptr)) {
    log("Image: cannot encode PNG: %s", image.message);
    return out;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, _pixels.data(), 0, nullptr)) {
    log("Image: cannot encode PNG: %s", image.message);
    out.clear();
    return out;
  }
  // The second call sets size to the bytes written, so the buffer is trimmed to match.
  out.resize(size);
  return out;
}

// Returns false before touching the file when there is nothing to write.
bool Image::saveToFile(const std::string& path) const {
  std::vector<unsigned char> png = encodePng();
  if (png.empty()) return false;
  return FileUtils::getInstance()->writeDataToFile(png, path);
}

}  // namespace engine
