#pragma once
// Puts a directory where a file is while the object lives, holding an entry so that no rename
// can replace it: every write of that file then fails, and a read finds no file. The file's
// bytes go back when the object goes (no file when there was none).

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace testsupport {

class DirectoryInPlace {
 public:
  explicit DirectoryInPlace(const std::string& path) : _path(path) {
    std::ifstream in(_path, std::ios::binary);
    _hadFile = static_cast<bool>(in);
    if (_hadFile) _bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    in.close();
    std::error_code ignored;
    std::filesystem::remove(_path, ignored);
    std::filesystem::create_directories(_path + "/in-the-way", ignored);
  }
  ~DirectoryInPlace() { restore(); }
  DirectoryInPlace(const DirectoryInPlace&) = delete;
  DirectoryInPlace& operator=(const DirectoryInPlace&) = delete;

  // The file back (also done by the destructor).
  void restore() {
    if (_restored) return;
    _restored = true;
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
    if (_hadFile) std::ofstream(_path, std::ios::binary) << _bytes;
  }

 private:
  std::string _path;
  std::string _bytes;
  bool _hadFile = false;
  bool _restored = false;
};

}  // namespace testsupport
