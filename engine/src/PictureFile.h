#pragma once
// Reading picture files, shared by Image and the texture cache. Not part of the public API.

#include <string>
#include <vector>

namespace engine {
namespace detail {

// Decodes the bytes read from full as RGBA; false (logged with full) when they do not
// decode as PNG.
bool decodePictureFile(const std::string& full, const std::string& bytes, int* width, int* height,
                       std::vector<unsigned char>* pixels);

// The size of the picture at full (a path already resolved), with the refusals and log
// lines of Image::initWithImageFile. The same bytes at the same path are decoded once per
// process: a file that changes is decoded again, one that does not decode is refused
// every time. A file unchanged for some seconds is known by its status (device, inode,
// size, times) and not read again.
bool pictureFileSize(const std::string& full, int* width, int* height);

}  // namespace detail
}  // namespace engine
