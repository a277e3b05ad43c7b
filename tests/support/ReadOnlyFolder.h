#pragma once
// Makes a folder refuse every new entry, rename and removal inside it for this process while
// the object lives, and puts it back when it goes. Its mode is set to 0555; a process running
// as root writes through that, so the folder is then also marked immutable (which needs the
// right to set that flag and a file system that has it). ok() tells whether a probe write
// was refused in the end; a test that cannot get a read-only folder skips with why().

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace testsupport {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& path) : _path(path) {
    struct stat st {};
    if (::stat(_path.c_str(), &st) != 0) {
      _why = "no folder " + _path;
      return;
    }
    _mode = st.st_mode & 07777;
    ::chmod(_path.c_str(), 0555);
    _chmodded = true;
    if (refusesWrites()) return;
    setImmutable(true);
    if (!refusesWrites()) _why = "this process writes into a folder of mode 0555 and may not mark it immutable";
  }
  ~ReadOnlyFolder() { restore(); }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool ok() const { return _why.empty(); }
  const std::string& why() const { return _why; }

  // Writable again (also done by the destructor).
  void restore() {
    if (_immutable) setImmutable(false);
    if (_chmodded) ::chmod(_path.c_str(), _mode);
    _chmodded = false;
  }

 private:
  bool refusesWrites() const {
    const std::string probe = _path + "/.read-only-probe";
    const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
  }

  void setImmutable(bool on) {
    const int fd = ::open(_path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) _immutable = on;
    }
    ::close(fd);
  }

  std::string _path;
  std::string _why;
  mode_t _mode = 0755;
  bool _chmodded = false;
  bool _immutable = false;
};

}  // namespace testsupport
