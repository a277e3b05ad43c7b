/*
 * Resolves paths and tests for files through the engine, but creates folders and writes files
 * directly with the C library. The writing functions take a full path, so a name in the writable
 * folder goes through getDocumentPath() first.
 */
#include "social/utils/FileUtils.h"

#include <sys/stat.h>
#include <sys/types.h>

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
  // Makes one level only: "a/b" fails while "a" does not exist. The process's umask may narrow the
  // mode.
  return ::mkdir(path.c_str(), 0777) == 0;
}

bool FileUtils::isFileExist(const std::string& fullPath) {
  return engine::FileUtils::getInstance()->isFileExist(fullPath);
}

bool FileUtils::createFile(const char* data, int length, const std::string& fullPath) {
  // Null data is accepted with length 0, which creates an empty file.
  if (length < 0 || (data == nullptr && length > 0)) {
    engine::log("FileUtils::createFile - no data to write %s", fullPath.c_str());
    return false;
  }
  // Opening empties an existing file at once, before any new byte is written.
  std::FILE* file = std::fopen(fullPath.c_str(), "wb");
  if (file == nullptr) {
    engine::log("FileUtils::createFile - failed to create %s", fullPath.c_str());
    return false;
  }
  const size_t size = static_cast<size_t>(length);
  bool failed = size > 0 && std::fwrite(data, 1, size, file) != size;
  // Buffered bytes may reach the file only here, so closing can fail too. fclose stands first in
  // the condition because it must run even after a failed write.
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
  // Stops at the first zero byte; bytes that may contain zeros need the overload with a length.
  const size_t size = std::strlen(text);
  if (size > 0) std::fwrite(text, 1, size, file);
  std::fclose(file);
  return true;
}

}  // namespace utils
}  // namespace social
