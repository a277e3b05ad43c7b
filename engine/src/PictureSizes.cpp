// The sizes of picture files that decoded, by full path and content, for the texture
// cache: decoding is most of a scene's start, and a texture keeps only the size.
#include <sys/stat.h>
#include <time.h>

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

// A file whose status last changed this long before it was looked at is known by its
// status alone: any later write gives it a newer change time, even on a file system whose
// clock ticks coarsely. A younger file may still change within the same tick, so its
// bytes are compared instead.
constexpr time_t kSettledSeconds = 3;

// What the file system says of a file; equal stamps of a settled file mean equal bytes.
struct Stamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified = {};
  struct timespec changed = {};
  bool settled = false;
};

bool sameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sameFile(const Stamp& a, const Stamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && sameTime(a.modified, b.modified) &&
         sameTime(a.changed, b.changed);
}

// The stamp of a regular file at full; false when there is none.
bool stampOf(const std::string& full, Stamp* stamp) {
  struct stat st;
  if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  struct timespec now = {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  stamp->device = st.st_dev;
  stamp->inode = st.st_ino;
  stamp->size = st.st_size;
  stamp->modified = st.st_mtim;
  stamp->changed = st.st_ctim;
  stamp->settled = st.st_ctim.tv_sec + kSettledSeconds < now.tv_sec;
  return true;
}

struct Decoded {
  Stamp stamp;
  std::string bytes;  // empty for a settled file: its stamp stands for them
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

std::size_t keptSize(const std::string& full, const Decoded& d) { return full.size() + d.bytes.size(); }

}  // namespace

bool pictureFileSize(const std::string& full, int* width, int* height) {
  // Taken before the read: a write after it changes the stamp, so the bytes read are never
  // remembered under a stamp newer than they are.
  Stamp stamp;
  const bool stamped = stampOf(full, &stamp);
  Sizes& s = sizes();
  if (stamped && stamp.settled) {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.byPath.find(full);
    if (it != s.byPath.end() && it->second.stamp.settled && sameFile(it->second.stamp, stamp)) {
      *width = it->second.width;
      *height = it->second.height;
      return true;
    }
  }
  bool readable = false;
  std::string bytes = FileUtils::getInstance()->getStringFromFile(full, &readable);
  if (!readable) return false;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.byPath.find(full);
    if (it != s.byPath.end() && !it->second.stamp.settled && it->second.bytes == bytes) {
      *width = it->second.width;
      *height = it->second.height;
      if (stamped && stamp.settled) {
        // The same bytes, and now old enough to be known by the stamp alone.
        s.kept -= keptSize(full, it->second);
        it->second.stamp = stamp;
        std::string().swap(it->second.bytes);
        s.kept += keptSize(full, it->second);
      }
      return true;
    }
  }
  std::vector<unsigned char> pixels;
  if (!decodePictureFile(full, bytes, width, height, &pixels)) return false;
  Decoded decoded;
  decoded.stamp = stamped ? stamp : Stamp();
  if (!decoded.stamp.settled) decoded.bytes = std::move(bytes);
  decoded.width = *width;
  decoded.height = *height;
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.byPath.find(full);
  if (it != s.byPath.end()) {
    s.kept -= keptSize(full, it->second);
    s.byPath.erase(it);
  }
  if (s.kept + keptSize(full, decoded) <= kKeptBytes) {
    s.kept += keptSize(full, decoded);
    s.byPath.emplace(full, std::move(decoded));
  }
  return true;
}

}  // namespace detail
}  // namespace engine
