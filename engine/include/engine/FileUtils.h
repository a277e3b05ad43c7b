#pragma once
// File access for the engine and the game: the writable folder, the resource search paths,
// whole-file reads and writes, and property lists (see PropertyList.h).
//
// Path rules:
//  - a path starting with "/" is used as it is;
//  - reads and existence tests of a relative name look it up in the search paths, in order
//    (with no search path set, relative to the current folder);
//  - writes, folder creation, removal and renaming of a relative name act inside the
//    writable folder.
// Every write replaces the target atomically (a temporary file "<file>.tmp-<pid>-<n>" in the
// same folder, then a rename), so a stored file is never left half written. The writer holds a
// lock on its temporary (an open-file-description lock) from its creation until it has been
// renamed. The temporaries that a killed process left beside a file are removed by the first
// write of that file in a process, or by removeStaleTemporaries(): only those that no writer
// holds, so never one that a running writer is writing, however either side spells the path
// and wherever the writer runs (this process or another, in any pid namespace).
// Main thread, except that reads and writes of distinct files may run on other threads.
//
// The full path found for a relative name is remembered, so a name read again costs no
// search. The memory is emptied when the search paths change, after every write, removal,
// rename or folder creation made here, and by purgeCachedEntries(). A remembered file that
// has gone when it is read or tested is looked up afresh; a file added to an earlier search
// path by other means is found once the memory has been purged.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Value.h"

namespace engine {

class FileUtils {
 public:
  static FileUtils* getInstance();
  // Drops the singleton; the next getInstance() starts with default settings.
  static void destroyInstance();

  // The writable folder and every search path are kept absolute (a relative one is taken from the
  // current folder when it is set) and end with "/". Default writable folder: the current one.
  // The writable folder is created (with its parents) when it does not exist.
  std::string getWritablePath() const;
  void setWritablePath(const std::string& path);

  void setSearchPaths(const std::vector<std::string>& paths);
  void addSearchPath(const std::string& path, bool front = false);
  const std::vector<std::string>& getSearchPaths() const;
  // Forgets every remembered full path.
  void purgeCachedEntries();

  // The full path of an existing file or folder, or "" (and a log line) when none is found.
  std::string fullPathForFilename(const std::string& filename) const;
  bool isAbsolutePath(const std::string& path) const;

  bool isFileExist(const std::string& filename) const;
  bool isDirectoryExist(const std::string& dirPath) const;
  // Creates the folder and its missing parents; true when it exists afterwards.
  bool createDirectory(const std::string& dirPath);
  // Removes a folder and everything in it; true when it is gone afterwards.
  bool removeDirectory(const std::string& dirPath);
  bool removeFile(const std::string& filepath);
  // Renames (replacing the target); both paths follow the write rule.
  bool renameFile(const std::string& from, const std::string& to);
  // Size in bytes, or -1 when the file does not exist.
  long getFileSize(const std::string& filepath) const;

  // Whole-file reads: "" / empty when the file is missing or unreadable (logged).
  std::string getStringFromFile(const std::string& filename) const;
  std::vector<unsigned char> getDataFromFile(const std::string& filename) const;
  // With ok: tells an empty file (true) from a missing or unreadable one (false).
  std::string getStringFromFile(const std::string& filename, bool* ok) const;

  // Atomic whole-file writes; false (and a log line) when the file can't be written,
  // in which case the earlier file, if any, is unchanged.
  bool writeStringToFile(const std::string& data, const std::string& fullPath);
  bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath);
  bool writeDataToFile(const void* data, size_t size, const std::string& fullPath);
  // Removes the temporaries beside the file (write rule) that no writer holds: files named
  // "<file>.tmp-<pid>-<n>" and nothing else. The number removed (logged when not 0). A store
  // calls it when it starts on its file.
  int removeStaleTemporaries(const std::string& filepath);
  // For tests: called on the writing thread once a write's temporary holds all its bytes,
  // just before it is renamed over the file, with the temporary's full path. Empty: none.
  static void setBeforeRename(std::function<void(const std::string& temporary)> hook);

  // Property lists. A missing, unreadable or corrupt file, or one whose root is of the other
  // kind, gives an empty result, a log line naming the file and the fault, and *ok = false.
  ValueMap getValueMapFromFile(const std::string& filename, bool* ok = nullptr) const;
  ValueVector getValueVectorFromFile(const std::string& filename, bool* ok = nullptr) const;
  bool writeValueMapToFile(const ValueMap& dict, const std::string& fullPath);
  bool writeValueVectorToFile(const ValueVector& array, const std::string& fullPath);

 private:
  FileUtils();
  // The full path of an existing file or folder by the read rule, or "". fromCache tells
  // that the path was remembered rather than looked up now.
  std::string resolveForRead(const std::string& filename, bool* fromCache = nullptr) const;
  std::string resolveForWrite(const std::string& path) const;
  // Runs use on the read path of filename; when use fails on a remembered path, the name
  // is looked up afresh and use runs once more on what is found.
  template <typename Use>
  bool useReadPath(const std::string& filename, Use use) const;
  // Reads the whole file found by the read rule; *path is where it was found, "" when nowhere.
  bool readFound(const std::string& filename, std::string* path, std::string* text) const;
  void forget(const std::string& filename) const;

  std::string _writablePath;
  std::vector<std::string> _searchPaths;
  // Relative name -> full path. The generation counts purges, so a lookup that raced with
  // one does not store a path found by the old rules.
  mutable std::mutex _fullPathsMutex;
  mutable std::unordered_map<std::string, std::string> _fullPaths;
  uint64_t _fullPathsGeneration = 0;
};

}  // namespace engine
