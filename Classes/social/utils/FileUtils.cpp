#include "social/utils/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace social {
namespace utils {

std::string FileUtils::getResourcePath(const std::string& fileName) {
  return engine::FileUtils::getInstance()->fullPathForFilename(fileName);
}

std::string FileUtils::getDocumentPath(const std::string& name) {
  return engine::FileUtils::getInstance()->getWritablePath() + "/" + name;
}

bool FileUtils::createDirectory(const std::string& name) {
  const std::string path = engine::FileUtils::getInstance()->getWritablePath() + "/" + name;
  return ::mkdir(path.c_str(), 0777) == 0;
}

bool FileUtils::isFileExist(const std::string& fullPath) {
  return engine::FileUtils::getInstance()->isFileExist(fullPath);
}

bool FileUtils::readFile(const std::string& fullPath, std::string& bytes) {
  bytes.clear();
  const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool good = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (good) {
    // Sized from the file, then read until its end: a file that grows meanwhile is read whole.
    bytes.resize(static_cast<size_t>(st.st_size) + 1);
    size_t done = 0;
    for (;;) {
      if (done == bytes.size()) bytes.resize(bytes.size() * 2);
      const ssize_t n = ::read(fd, &bytes[done], bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        good = n == 0;
        break;
      }
      done += static_cast<size_t>(n);
    }
    bytes.resize(good ? done : 0);
  }
  ::close(fd);
  return good;
}

bool FileUtils::createFile(const char* data, int length, const std::string& fullPath) {
  if (length < 0 || (data == nullptr && length > 0)) {
    engine::log("FileUtils::createFile - no data to write %s", fullPath.c_str());
    return false;
  }
  std::FILE* file = std::fopen(fullPath.c_str(), "wb");
  if (file == nullptr) {
    engine::log("FileUtils::createFile - failed to create %s", fullPath.c_str());
    return false;
  }
  const size_t size = static_cast<size_t>(length);
  bool failed = size > 0 && std::fwrite(data, 1, size, file) != size;
  failed = std::fclose(file) != 0 || failed;
  if (failed) engine::log("FileUtils::createFile - something wrong when write %s", fullPath.c_str());
  return true;
}

bool FileUtils::createFile(const char* text, const std::string& fullPath) {
  if (text == nullptr) text = "";
  std::FILE* file = std::fopen(fullPath.c_str(), "wb");
  if (file == nullptr) {
    engine::log("FileUtils::createFile - failed to create %s", fullPath.c_str());
    return false;
  }
  const size_t size = std::strlen(text);
  if (size > 0) std::fwrite(text, 1, size, file);
  std::fclose(file);
  return true;
}

}  // namespace utils
}  // namespace social
