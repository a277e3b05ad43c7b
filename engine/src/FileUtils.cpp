#include "engine/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/Log.h"
#include "engine/PropertyList.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

FileUtils* gInstance = nullptr;

std::string withSlash(std::string path) {
  if (path.empty()) return path;
  if (path.back() != '/') path += '/';
  return path;
}

// A folder as the engine keeps it: absolute (a relative one taken from the current folder, now, so
// a later change of folder does not move it), without "." or ".." steps, ending with "/". Paths
// built from it are then absolute too and are never put behind it a second time.
std::string absoluteFolder(const std::string& path) {
  std::error_code ec;
  fs::path full = fs::absolute(path.empty() ? fs::path(".") : fs::path(path), ec);
  if (ec) return withSlash(path.empty() ? std::string("./") : path);
  return withSlash(full.lexically_normal().string());
}

bool statPath(const std::string& path, struct stat& st) { return !path.empty() && ::stat(path.c_str(), &st) == 0; }

bool isRegular(const std::string& path) {
  struct stat st;
  return statPath(path, st) && S_ISREG(st.st_mode);
}

bool isDir(const std::string& path) {
  struct stat st;
  return statPath(path, st) && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
  struct stat st;
  return statPath(path, st);
}

// Reads the whole file; false when it is no regular file or can't be opened or read.
// One open and its fstat, then reads of the size it gave until the end (the file may
// have grown meanwhile). Non-blocking, so that opening a pipe does not wait for a writer
// before fstat refuses it; a regular file reads the same either way.
bool readWhole(const std::string& path, std::string& out) {
  if (path.empty()) return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
  std::size_t used = 0;
  bool good = true;
  for (;;) {
    if (used == text.size()) text.resize(text.size() * 2);
    ssize_t n = ::read(fd, &text[used], text.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) good = false;
    if (n <= 0) break;
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (!good) return false;
  text.resize(used);
  out.swap(text);
  return true;
}

// Empties the remembered full paths once a change to the files is done: a new file may
// now come first in the search, a remembered one may have gone.
class PurgeAfter {
 public:
  explicit PurgeAfter(FileUtils* files) : _files(files) {}
  ~PurgeAfter() { _files->purgeCachedEntries(); }
  PurgeAfter(const PurgeAfter&) = delete;
  PurgeAfter& operator=(const PurgeAfter&) = delete;

 private:
  FileUtils* _files;
};

std::atomic<unsigned> gTempCounter{0};

// Temporaries are named "<file>.tmp-<pid>-<n>". A process killed between its write and its
// rename leaves one behind; the first write of a file in a process (and removeStaleTemporaries)
// removes those whose writer is gone. A writer counts as gone only when no process has its
// pid (a pid taken over by another program keeps its temporary, to be safe), or when the pid
// is this process's own and the name is none of the temporaries being written here now (an
// earlier run that had the same pid).
struct Temporaries {
  std::mutex mutex;
  std::set<std::string> writing;  // full paths of the temporaries this process is writing now
  std::set<std::string> swept;    // targets whose old temporaries were looked for already
};

// Never destroyed: a write may run while static objects are torn down at exit.
Temporaries& temporaries() {
  static Temporaries* state = new Temporaries();
  return *state;
}

const char kTempMark[] = ".tmp-";

// The pid in a temporary's name ("<digits>-<digits>" after the mark), or 0 when the name is
// no temporary's.
pid_t tempOwner(const char* rest) {
  long long pid = 0;
  const char* p = rest;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (p - rest >= 10) return 0;
    pid = pid * 10 + (*p - '0');
  }
  if (p == rest || *p != '-' || pid <= 0 || pid > INT_MAX) return 0;
  const char* n = ++p;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (p - n >= 20) return 0;
  }
  if (p == n || *p != '\0') return 0;
  return static_cast<pid_t>(pid);
}

bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Removes the temporaries left beside path by writers that are gone; the number removed.
int sweepTemporaries(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + kTempMark;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  const pid_t self = ::getpid();
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    const pid_t owner = tempOwner(entry->d_name + prefix.size());
    if (owner == 0) continue;
    const std::string tmp = (slash == std::string::npos ? std::string() : folder) + entry->d_name;
    struct stat st;
    if (::lstat(tmp.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (owner == self) {
      // Checked and removed under the lock that a writer here takes before it creates one.
      std::lock_guard<std::mutex> lock(temporaries().mutex);
      if (temporaries().writing.count(tmp) != 0) continue;
      if (::unlink(tmp.c_str()) == 0) ++removed;
    } else if (processGone(owner) && ::unlink(tmp.c_str()) == 0) {
      ++removed;
    }
  }
  ::closedir(dir);
  if (removed > 0) log("FileUtils: removed %d temporary file(s) of unfinished writes of %s", removed, path.c_str());
  return removed;
}

// The temporary for one write of path, known as being written until it is released.
class Temporary {
 public:
  explicit Temporary(const std::string& path)
      : _path(path + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(gTempCounter++)) {
    Temporaries& state = temporaries();
    bool first = false;
    {
      std::lock_guard<std::mutex> lock(state.mutex);
      state.writing.insert(_path);
      first = state.swept.insert(path).second;
    }
    if (first) sweepTemporaries(path);
  }
  ~Temporary() {
    Temporaries& state = temporaries();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.writing.erase(_path);
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  const std::string& path() const { return _path; }

 private:
  std::string _path;
};

// Writes to a temporary file beside the target, flushes it to disk, then renames it over
// the target, so the target holds either its old or its new content, never a part.
bool writeAtomically(const std::string& path, const void* data, size_t size) {
  if (path.empty()) {
    log("FileUtils: cannot write a file with an empty name");
    return false;
  }
  const Temporary temporary(path);
  const std::string& tmp = temporary.path();
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    log("FileUtils: cannot write %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  int error = 0;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(tmp.c_str());
    log("FileUtils: cannot write %s: %s", path.c_str(), std::strerror(error));
    return false;
  }
  return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
  if (gInstance == nullptr) gInstance = new FileUtils();
  return gInstance;
}

void FileUtils::destroyInstance() {
  delete gInstance;
  gInstance = nullptr;
}

FileUtils::FileUtils() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  _writablePath = ec ? std::string("./") : withSlash(cwd.string());
}

std::string FileUtils::getWritablePath() const { return _writablePath; }

void FileUtils::setWritablePath(const std::string& path) {
  const PurgeAfter purge(this);
  std::string dir = absoluteFolder(path);
  if (!isDir(dir)) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) log("FileUtils: cannot create the writable folder %s: %s", dir.c_str(), ec.message().c_str());
  }
  _writablePath = dir;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  _searchPaths.clear();
  purgeCachedEntries();
  for (const std::string& p : paths) addSearchPath(p);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
  const std::string p = absoluteFolder(path);
  for (const std::string& known : _searchPaths) {
    if (known == p) return;
  }
  if (front) {
    _searchPaths.insert(_searchPaths.begin(), p);
  } else {
    _searchPaths.push_back(p);
  }
  purgeCachedEntries();
}

const std::vector<std::string>& FileUtils::getSearchPaths() const { return _searchPaths; }

void FileUtils::purgeCachedEntries() {
  std::lock_guard<std::mutex> lock(_fullPathsMutex);
  _fullPaths.clear();
  ++_fullPathsGeneration;
}

void FileUtils::forget(const std::string& filename) const {
  std::lock_guard<std::mutex> lock(_fullPathsMutex);
  _fullPaths.erase(filename);
}

bool FileUtils::isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

std::string FileUtils::resolveForRead(const std::string& filename, bool* fromCache) const {
  if (fromCache != nullptr) *fromCache = false;
  if (filename.empty()) return std::string();
  if (isAbsolutePath(filename)) return exists(filename) ? filename : std::string();
  // Relative to the current folder, which may change under us: not remembered.
  if (_searchPaths.empty()) return exists(filename) ? filename : std::string();
  uint64_t generation = 0;
  {
    std::lock_guard<std::mutex> lock(_fullPathsMutex);
    auto it = _fullPaths.find(filename);
    if (it != _fullPaths.end()) {
      if (fromCache != nullptr) *fromCache = true;
      return it->second;
    }
    generation = _fullPathsGeneration;
  }
  // A miss is not remembered: the file may be added later.
  for (const std::string& dir : _searchPaths) {
    std::string candidate = dir + filename;
    if (!exists(candidate)) continue;
    std::lock_guard<std::mutex> lock(_fullPathsMutex);
    if (generation == _fullPathsGeneration) _fullPaths.emplace(filename, candidate);
    return candidate;
  }
  return std::string();
}

template <typename Use>
bool FileUtils::useReadPath(const std::string& filename, Use use) const {
  bool fromCache = false;
  if (use(resolveForRead(filename, &fromCache))) return true;
  if (!fromCache) return false;
  forget(filename);
  return use(resolveForRead(filename));
}

bool FileUtils::readFound(const std::string& filename, std::string* path, std::string* text) const {
  if (isAbsolutePath(filename)) {
    // The open tells whether the file is there; a separate test would only repeat it.
    *path = filename;
    if (readWhole(filename, *text)) return true;
    if (!exists(filename)) path->clear();
    return false;
  }
  return useReadPath(filename, [&](const std::string& found) {
    *path = found;
    return readWhole(found, *text);
  });
}

std::string FileUtils::resolveForWrite(const std::string& path) const {
  if (path.empty() || isAbsolutePath(path)) return path;
  return _writablePath + path;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
  std::string full = resolveForRead(filename);
  if (full.empty()) log("FileUtils: cannot find \"%s\" in the search paths", filename.c_str());
  return full;
}

bool FileUtils::isFileExist(const std::string& filename) const { return useReadPath(filename, isRegular); }

bool FileUtils::isDirectoryExist(const std::string& dirPath) const { return useReadPath(dirPath, isDir); }

bool FileUtils::createDirectory(const std::string& dirPath) {
  const PurgeAfter purge(this);
  std::string dir = resolveForWrite(dirPath);
  if (dir.empty()) return false;
  if (isDir(dir)) return true;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!isDir(dir)) {
    log("FileUtils: cannot create the folder %s: %s", dir.c_str(), ec ? ec.message().c_str() : "not a folder");
    return false;
  }
  return true;
}

bool FileUtils::removeDirectory(const std::string& dirPath) {
  const PurgeAfter purge(this);
  std::string dir = resolveForWrite(dirPath);
  if (!isDir(dir)) return false;
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (ec) log("FileUtils: cannot remove the folder %s: %s", dir.c_str(), ec.message().c_str());
  return !exists(dir);
}

bool FileUtils::removeFile(const std::string& filepath) {
  const PurgeAfter purge(this);
  std::string path = resolveForWrite(filepath);
  if (path.empty() || ::unlink(path.c_str()) != 0) return false;
  return true;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) {
  const PurgeAfter purge(this);
  std::string src = resolveForWrite(from);
  std::string dst = resolveForWrite(to);
  if (src.empty() || dst.empty()) return false;
  if (std::rename(src.c_str(), dst.c_str()) != 0) {
    log("FileUtils: cannot rename %s to %s: %s", src.c_str(), dst.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

long FileUtils::getFileSize(const std::string& filepath) const {
  struct stat st;
  bool found =
      useReadPath(filepath, [&](const std::string& path) { return statPath(path, st) && S_ISREG(st.st_mode); });
  return found ? static_cast<long>(st.st_size) : -1;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
  return getStringFromFile(filename, nullptr);
}

std::string FileUtils::getStringFromFile(const std::string& filename, bool* ok) const {
  std::string text;
  std::string path;
  bool good = !filename.empty() && readFound(filename, &path, &text);
  if (!good) {
    if (path.empty()) {
      log("FileUtils: cannot find \"%s\" in the search paths", filename.c_str());
    } else {
      log("FileUtils: cannot read %s", path.c_str());
    }
    text.clear();
  }
  if (ok != nullptr) *ok = good;
  return text;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
  std::string text = getStringFromFile(filename, nullptr);
  return std::vector<unsigned char>(text.begin(), text.end());
}

int FileUtils::removeStaleTemporaries(const std::string& filepath) {
  const std::string path = resolveForWrite(filepath);
  if (path.empty()) return 0;
  {
    std::lock_guard<std::mutex> lock(temporaries().mutex);
    temporaries().swept.insert(path);
  }
  return sweepTemporaries(path);
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) {
  const PurgeAfter purge(this);
  return writeAtomically(resolveForWrite(fullPath), data.data(), data.size());
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) {
  const PurgeAfter purge(this);
  return writeAtomically(resolveForWrite(fullPath), data.data(), data.size());
}

bool FileUtils::writeDataToFile(const void* data, size_t size, const std::string& fullPath) {
  if (data == nullptr && size > 0) return false;
  const PurgeAfter purge(this);
  return writeAtomically(resolveForWrite(fullPath), data, size);
}

namespace {

// Parses a property list read by the read rule and checks its root kind; logs every
// failure with the file's name. path is where the file was found, "" when nowhere.
Value parsePropertyList(const std::string& filename, const std::string& path, bool read, const std::string& text,
                        Value::Type want, bool* ok) {
  if (ok != nullptr) *ok = false;
  if (path.empty()) {
    if (filename.empty() || filename[0] != '/') {
      log("FileUtils: cannot find \"%s\" in the search paths", filename.c_str());
    } else {
      log("FileUtils: property list %s does not exist", filename.c_str());
    }
    return Value();
  }
  if (!read) {
    log("FileUtils: cannot read the property list %s", path.c_str());
    return Value();
  }
  bool parsed = false;
  std::string error;
  Value root = PropertyList::parse(text, &parsed, &error);
  if (!parsed) {
    log("FileUtils: property list %s is corrupt: %s", path.c_str(), error.c_str());
    return Value();
  }
  if (root.getType() != want) {
    log("FileUtils: property list %s holds %s at its root, not %s", path.c_str(),
        root.getType() == Value::Type::MAP ? "a dict" : "an array",
        want == Value::Type::MAP ? "a dict" : "an array");
    return Value();
  }
  if (ok != nullptr) *ok = true;
  return root;
}

}  // namespace

ValueMap FileUtils::getValueMapFromFile(const std::string& filename, bool* ok) const {
  std::string path, text;
  bool read = !filename.empty() && readFound(filename, &path, &text);
  Value root = parsePropertyList(filename, path, read, text, Value::Type::MAP, ok);
  return std::move(root.asValueMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename, bool* ok) const {
  std::string path, text;
  bool read = !filename.empty() && readFound(filename, &path, &text);
  Value root = parsePropertyList(filename, path, read, text, Value::Type::VECTOR, ok);
  return std::move(root.asValueVector());
}

namespace {

// The document of root, or false (logged, nothing written) when the form cannot hold it.
bool propertyListText(const Value& root, const std::string& fullPath, std::string& text) {
  bool ok = false;
  std::string fault;
  text = PropertyList::write(root, &ok, &fault);
  if (!ok) log("FileUtils: not writing %s: a property list cannot hold %s", fullPath.c_str(), fault.c_str());
  return ok;
}

}  // namespace

bool FileUtils::writeValueMapToFile(const ValueMap& dict, const std::string& fullPath) {
  std::string text;
  return propertyListText(Value(dict), fullPath, text) && writeStringToFile(text, fullPath);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& array, const std::string& fullPath) {
  std::string text;
  return propertyListText(Value(array), fullPath, text) && writeStringToFile(text, fullPath);
}

}  // namespace engine
