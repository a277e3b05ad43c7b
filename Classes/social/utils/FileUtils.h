#pragma once
// The social layer's file helpers over the engine's file utilities: resource and
// writable-folder paths, one-level folder creation, existence tests and writing bytes.
// Static functions only; main thread.

#include <string>

namespace social {
namespace utils {

class FileUtils {
 public:
  // The engine's full path for a resource (its search paths); "" when not found.
  static std::string getResourcePath(const std::string& fileName);
  // The writable folder, "/", then the name, joined as they are.
  static std::string getDocumentPath(const std::string& name);
  // Creates writable folder + "/" + name (mode 0777, no parents). True only when it was
  // created now; false when it exists already or cannot be made.
  static bool createDirectory(const std::string& name);
  static bool isFileExist(const std::string& fullPath);
  // Writes the bytes, replacing the file. False when the file cannot be opened (or the
  // arguments are unusable); a failed write after opening is only logged.
  static bool createFile(const char* data, int length, const std::string& fullPath);
  // Writes the text's bytes without the terminating zero.
  static bool createFile(const char* text, const std::string& fullPath);
};

}  // namespace utils
}  // namespace social
