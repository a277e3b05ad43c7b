#include "engine/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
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

// Temporaries are named "<file>.tmp-<pid>-<n>". A writer holds an open-file-description lock
// (F_OFD_SETLK) on its temporary from before it has its name (see Temporary) until it has been
// renamed over the file, and a sweep removes only a temporary it can lock itself: so a running
// writer's temporary is never taken, whatever spelling of the path either side used and
// whoever writes it (this thread or another, this process or another, in any pid namespace);
// the pid in the name only keeps the names of different processes apart. A process killed
// between its write and its rename leaves its temporary unlocked, and the first write of that
// file in a process (and removeStaleTemporaries) removes it.
struct Temporaries {
  std::mutex mutex;
  std::set<std::string> swept;  // targets whose old temporaries were looked for already
};

// Never destroyed: a write may run while static objects are torn down at exit.
Temporaries& temporaries() {
  static Temporaries* state = new Temporaries();
  return *state;
}

const char kTempMark[] = ".tmp-";

// Whether a name after the mark is a temporary's ("<digits>-<digits>", a pid above 0).
bool isTemporarySuffix(const char* rest) {
  long long pid = 0;
  const char* p = rest;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (p - rest >= 10) return false;
    pid = pid * 10 + (*p - '0');
  }
  if (p == rest || *p != '-' || pid <= 0 || pid > INT_MAX) return false;
  const char* n = ++p;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (p - n >= 20) return false;
  }
  return p != n && *p == '\0';
}

// A write lock on the whole file, held by this open file description (not by the process, so
// two descriptions in one process exclude each other too). False when another holds one, or
// when the file system has no such locks.
bool lockWhole(int fd, bool wait) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the temporary at tmp when no writer holds it; true when it was removed.
bool removeIfUnheld(const std::string& tmp) {
  struct stat named;
  if (::lstat(tmp.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return false;
  const int fd = ::open(tmp.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool removed = false;
  struct stat opened;
  if (::fstat(fd, &opened) == 0 && sameFile(opened, named) && lockWhole(fd, false)) {
    // Locked: its writer is gone, or has renamed it and let go (then the name is another
    // file's or none), or has created it and not locked it yet (then it sees the name gone
    // once it has the lock, and takes another).
    struct stat now;
    removed = ::lstat(tmp.c_str(), &now) == 0 && sameFile(now, opened) && ::unlink(tmp.c_str()) == 0;
  }
  ::close(fd);
  return removed;
}

// Removes the temporaries left beside path by writers that are gone; the number removed.
int sweepTemporaries(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + kTempMark;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    if (!isTemporarySuffix(entry->d_name + prefix.size())) continue;
    const std::string tmp = (slash == std::string::npos ? std::string() : folder) + entry->d_name;
    if (removeIfUnheld(tmp)) ++removed;
  }
  ::closedir(dir);
  if (removed > 0) log("FileUtils: removed %d temporary file(s) of unfinished writes of %s", removed, path.c_str());
  return removed;
}

// Hands the first write of a file in this process the sweep of its old temporaries.
void sweepOnFirstWrite(const std::string& path) {
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(temporaries().mutex);
    first = temporaries().swept.insert(path).second;
  }
  if (first) sweepTemporaries(path);
}

std::mutex gBeforeRenameMutex;
std::function<void(const std::string&)> gBeforeRename;
std::atomic<bool> gHasBeforeRename{false};

void beforeRename(const std::string& tmp) {
  if (!gHasBeforeRename.load(std::memory_order_acquire)) return;
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard<std::mutex> lock(gBeforeRenameMutex);
    hook = gBeforeRename;
  }
  if (hook) hook(tmp);
}

// The temporary of one write of path. Where the file system can, it is made without a name
// (O_TMPFILE), locked, written, and only then linked under its name: no sweep ever sees it
// unlocked, and a write killed before that leaves nothing behind. Elsewhere it is created under
// its name and locked at once; a sweep that locked it first, in that moment, has removed it,
// which the writer sees once it holds the lock, and it makes another.
class Temporary {
 public:
  Temporary(const std::string& path, bool unnamed) : _target(path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    if (unnamed) _fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (_fd >= 0) {
      lockWhole(_fd, true);
      return;
    }
    for (int attempt = 0; attempt < kTries; ++attempt) {
      _path = nextName();
      _fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (_fd < 0) {
        if (errno == EEXIST) continue;  // a name an earlier process with our pid left
        return;
      }
      // Without locks in the file system the write goes on unlocked: no sweep can lock it
      // then either, so none takes it.
      lockWhole(_fd, true);
      if (stillNamed()) return;
      ::close(_fd);
      _fd = -1;
    }
    errno = EEXIST;
  }
  ~Temporary() {
    // Closed last, which lets the lock go: the temporary has its final name or is gone.
    if (_fd >= 0) ::close(_fd);
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  // The open temporary, or < 0 (errno tells why) when none could be made.
  int fd() const { return _fd; }

  // Whether it was made without a name (and has not been given one yet).
  bool unnamed() const { return _fd >= 0 && _path.empty(); }

  // Gives the unnamed temporary its name, through /proc (no privilege needed), else through the
  // descriptor itself (which needs one); 0 or the error.
  int link() {
    const std::string self = "/proc/self/fd/" + std::to_string(_fd);
    int error = EEXIST;
    for (int attempt = 0; attempt < kTries && error == EEXIST; ++attempt) {
      const std::string name = nextName();
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
          ::linkat(_fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
        _path = name;
        return 0;
      }
      error = errno;
    }
    return error;
  }

  // Renames the written temporary, named by now, over the target; 0 or the error.
  int replaceTarget() {
    beforeRename(_path);
    if (::rename(_path.c_str(), _target.c_str()) != 0) return errno;
    _path.clear();
    return 0;
  }

  // Removes the named temporary of a write that failed.
  void discard() {
    if (!_path.empty()) ::unlink(_path.c_str());
    _path.clear();
  }

 private:
  static constexpr int kTries = 16;

  std::string nextName() const {
    return _target + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(gTempCounter++);
  }

  bool stillNamed() const {
    struct stat opened, named;
    return ::fstat(_fd, &opened) == 0 && ::stat(_path.c_str(), &named) == 0 && sameFile(opened, named);
  }

  std::string _target;
  std::string _path;  // the temporary's name; empty while it has none
  int _fd = -1;
};

// Cleared once an unnamed temporary could not be given a name here (no /proc, say): the writes
// after it make theirs with a name.
std::atomic<bool> gUnnamedTemporaries{true};

// Writes to a temporary file beside the target, flushes it to disk, then renames it over
// the target, so the target holds either its old or its new content, never a part.
bool writeAtomically(const std::string& path, const void* data, size_t size) {
  if (path.empty()) {
    log("FileUtils: cannot write a file with an empty name");
    return false;
  }
  sweepOnFirstWrite(path);
  for (;;) {
    Temporary temporary(path, gUnnamedTemporaries.load());
    const int fd = temporary.fd();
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
    // The bytes are on disk before the file has its name (fsync tells of any fault, so the
    // close that ends the write has nothing to add).
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (error == 0 && temporary.unnamed() && temporary.link() != 0) {
      gUnnamedTemporaries.store(false);
      continue;
    }
    if (error == 0) error = temporary.replaceTarget();
    if (error != 0) {
      temporary.discard();
      log("FileUtils: cannot write %s: %s", path.c_str(), std::strerror(error));
      return false;
    }
    return true;
  }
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

void FileUtils::setBeforeRename(std::function<void(const std::string& temporary)> hook) {
  std::lock_guard<std::mutex> lock(gBeforeRenameMutex);
  gBeforeRename = std::move(hook);
  gHasBeforeRename.store(static_cast<bool>(gBeforeRename), std::memory_order_release);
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
