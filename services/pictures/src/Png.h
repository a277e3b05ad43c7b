// The pictures the stand-in host serves: one PNG per user id and size, made on the fly and
// always the same for the same id and size, so a test can ask for the bytes the loader got.
#pragma once

#include <string>

namespace pictures {

// Largest side the host draws; larger sizes are refused with 400.
constexpr int kMaxSide = 2048;

// A width x height RGBA PNG coloured after the user id (a frame and a lighter inner square).
// Empty when the size is out of range or libpng fails.
std::string makePicture(const std::string& uid, int width, int height);

}  // namespace pictures
