#pragma once
// The two ways the tests make every save of the lives file fail: a directory in its place, and a
// read-only folder. block() answers "" once saves fail, or why this machine cannot make them fail
// that way (then the test skips that case); unblock() puts everything back.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/DirectoryInPlace.h"
#include "support/ReadOnlyFolder.h"

namespace testsupport {

struct SaveBlocker {
  const char* name;
  std::function<std::string()> block;
  std::function<void()> unblock;
};

class SaveBlockers {
 public:
  SaveBlockers(const std::string& folder, const std::string& file)
      : _all{{"a directory in place of the lives file",
              [this, file] {
                _directory = std::make_unique<DirectoryInPlace>(file);
                return std::string();
              },
              [this] { _directory.reset(); }},
             {"a read-only folder",
              [this, folder] {
                _readOnly = std::make_unique<ReadOnlyFolder>(folder);
                return _readOnly->why();
              },
              [this] { _readOnly.reset(); }}} {}
  SaveBlockers(const SaveBlockers&) = delete;
  SaveBlockers& operator=(const SaveBlockers&) = delete;

  std::vector<SaveBlocker>::const_iterator begin() const { return _all.begin(); }
  std::vector<SaveBlocker>::const_iterator end() const { return _all.end(); }

 private:
  std::unique_ptr<DirectoryInPlace> _directory;
  std::unique_ptr<ReadOnlyFolder> _readOnly;
  std::vector<SaveBlocker> _all;
};

}  // namespace testsupport
