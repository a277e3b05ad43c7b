#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform_fixture.h"

namespace {

class PlatformFileUtils : public PlatformTest {};

TEST_F(PlatformFileUtils, FoldersEndWithASlash) {
  EXPECT_EQ(files()->getWritablePath(), dir.slashed());
  EXPECT_EQ(files()->getSearchPaths(), std::vector<std::string>{dir.slashed()});
  files()->setWritablePath(dir.file("nested/writable"));  // created with its parents
  EXPECT_TRUE(files()->isDirectoryExist(dir.file("nested/writable")));
  EXPECT_EQ(files()->getWritablePath(), dir.file("nested/writable/"));
}

TEST_F(PlatformFileUtils, RelativeNamesReadThroughSearchPathsInOrder) {
  testsupport::TempDir second;
  ASSERT_TRUE(second.write("both.txt", "second"));
  ASSERT_TRUE(second.write("only-second.txt", "2"));
  ASSERT_TRUE(dir.write("both.txt", "first"));
  files()->addSearchPath(second.path());

  EXPECT_EQ(files()->getStringFromFile("both.txt"), "first");
  EXPECT_EQ(files()->fullPathForFilename("only-second.txt"), second.file("only-second.txt"));
  files()->addSearchPath(second.path(), true);  // already known: order unchanged
  EXPECT_EQ(files()->getStringFromFile("both.txt"), "first");
  files()->setSearchPaths({second.path(), dir.path()});
  EXPECT_EQ(files()->getStringFromFile("both.txt"), "second");
}

// A name once found in a later search path is read from an earlier one after each change
// that puts a file of that name there.
TEST_F(PlatformFileUtils, ChangesBringAnEarlierFileOfAFoundName) {
  struct Case {
    const char* change;
    std::function<void(const testsupport::TempDir& later, const testsupport::TempDir& other)> make;
    const char* read;
  };
  const std::vector<Case> cases = {
      {"a write here", [](auto&, auto&) { files()->writeStringToFile("first", "x.txt"); }, "first"},
      {"a rename here",
       [this](auto&, auto&) {
         dir.write("y.txt", "renamed");
         files()->renameFile("y.txt", "x.txt");
       },
       "renamed"},
      {"an outside write, then a purge",
       [this](auto&, auto&) {
         dir.write("x.txt", "outside");
         files()->purgeCachedEntries();
       },
       "outside"},
      {"a new first search path",
       [](auto&, auto& other) {
         other.write("x.txt", "other");
         files()->addSearchPath(other.path(), true);
       },
       "other"},
      {"new search paths",
       [](auto& later, auto& other) {
         other.write("x.txt", "other");
         files()->setSearchPaths({other.path(), later.path()});
       },
       "other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    testsupport::TempDir later, other;
    std::filesystem::remove(dir.file("x.txt"));
    files()->setSearchPaths({dir.path(), later.path()});
    ASSERT_TRUE(later.write("x.txt", "later"));
    ASSERT_EQ(files()->getStringFromFile("x.txt"), "later");
    c.make(later, other);
    EXPECT_EQ(files()->getStringFromFile("x.txt"), c.read);
    EXPECT_EQ(files()->getFileSize("x.txt"), static_cast<long>(std::string(c.read).size()));
  }
}

// A file that went away by other means is looked up afresh, not reported from its old place.
TEST_F(PlatformFileUtils, AFoundFileThatHasGoneIsLookedUpAgain) {
  testsupport::TempDir later;
  files()->addSearchPath(later.path());
  ASSERT_TRUE(dir.write("x.plist", "<plist><dict><key>at</key><string>first</string></dict></plist>"));
  ASSERT_TRUE(later.write("x.plist", "<plist><dict><key>at</key><string>later</string></dict></plist>"));
  ASSERT_EQ(files()->getValueMapFromFile("x.plist")["at"].asString(), "first");
  ASSERT_TRUE(files()->isFileExist("x.plist"));

  std::filesystem::remove(dir.file("x.plist"));
  EXPECT_EQ(files()->getValueMapFromFile("x.plist")["at"].asString(), "later");
  EXPECT_TRUE(files()->isFileExist("x.plist"));
  EXPECT_EQ(files()->getFileSize("x.plist"), static_cast<long>(later.read("x.plist").size()));

  std::filesystem::remove(later.file("x.plist"));
  bool ok = true;
  EXPECT_TRUE(files()->getValueMapFromFile("x.plist", &ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_TRUE(logged("cannot find \"x.plist\""));
  EXPECT_FALSE(files()->isFileExist("x.plist"));
  EXPECT_EQ(files()->getFileSize("x.plist"), -1);
  EXPECT_EQ(files()->getStringFromFile("x.plist", &ok), "");
  EXPECT_FALSE(ok);
}

TEST_F(PlatformFileUtils, MissingResourceGivesEmptyResultAndAClearError) {
  EXPECT_EQ(files()->fullPathForFilename("no-such-picture.png"), "");
  EXPECT_TRUE(logged("cannot find \"no-such-picture.png\""));
  bool ok = true;
  EXPECT_EQ(files()->getStringFromFile("no-such.txt", &ok), "");
  EXPECT_FALSE(ok);
  EXPECT_TRUE(files()->getDataFromFile(dir.file("no-such.bin")).empty());
  EXPECT_FALSE(files()->isFileExist("no-such.txt"));
  EXPECT_EQ(files()->getFileSize("no-such.txt"), -1);
}

TEST_F(PlatformFileUtils, ReadsWholeFilesOnlyAndNoFolder) {
  std::string big(3u << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 % 251);
  ASSERT_TRUE(dir.write("big.bin", big));
  bool ok = false;
  EXPECT_EQ(files()->getStringFromFile("big.bin", &ok), big);
  EXPECT_TRUE(ok);

  // A file that tells no size in advance is read to its end.
  std::string status = files()->getStringFromFile("/proc/self/status", &ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(status.find("Name:"), std::string::npos);
  EXPECT_EQ(status.back(), '\n');

  // Neither a folder nor a pipe is read (opening the pipe must not wait for a writer).
  ASSERT_TRUE(files()->createDirectory("folder"));
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
  for (const char* name : {"folder", "pipe"}) {
    SCOPED_TRACE(name);
    engine::Log::clear();
    EXPECT_EQ(files()->getStringFromFile(name, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_TRUE(logged("cannot read"));
  }
}

TEST_F(PlatformFileUtils, WritesRenamesAndRemovesInTheWritableFolder) {
  const std::vector<unsigned char> bytes{0, 1, 2, 255, 0};
  ASSERT_TRUE(files()->writeDataToFile(bytes, "blob.bin"));  // relative: in the writable folder
  EXPECT_EQ(files()->getDataFromFile(dir.file("blob.bin")), bytes);
  EXPECT_EQ(files()->getFileSize("blob.bin"), 5);

  ASSERT_TRUE(files()->writeStringToFile("", "empty.txt"));
  bool ok = false;
  EXPECT_EQ(files()->getStringFromFile("empty.txt", &ok), "");
  EXPECT_TRUE(ok);

  ASSERT_TRUE(files()->writeStringToFile("new", "blob.bin"));  // replaces
  EXPECT_EQ(files()->getStringFromFile("blob.bin"), "new");
  ASSERT_TRUE(files()->renameFile("blob.bin", "moved.bin"));
  EXPECT_FALSE(files()->isFileExist("blob.bin"));
  EXPECT_TRUE(files()->removeFile("moved.bin"));
  EXPECT_FALSE(files()->removeFile("moved.bin"));

  ASSERT_TRUE(files()->createDirectory("facebook-images/a/b"));
  EXPECT_TRUE(files()->createDirectory("facebook-images"));  // exists already: still true
  EXPECT_TRUE(files()->isDirectoryExist("facebook-images/a"));
  EXPECT_FALSE(files()->isFileExist("facebook-images"));
  EXPECT_TRUE(files()->removeDirectory("facebook-images"));
  EXPECT_EQ(dir.list(), std::vector<std::string>{"empty.txt"});
}

// A relative writable folder or search path is taken from the current folder once, when it is
// set: every path built from getWritablePath() is absolute, so no write puts the folder in front
// twice, and the values stored there are read back by the next start in the same folder.
TEST_F(PlatformFileUtils, RelativeFoldersAreTakenFromTheCurrentFolderWhenSet) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::create_directories(dir.file("res"));
  ASSERT_TRUE(dir.write("res/picture.txt", "resource"));
  std::filesystem::current_path(dir.path());
  for (const char* given : {"state", "./state/", "sub/../state", "res/../state"}) {
    SCOPED_TRACE(given);
    files()->setWritablePath(given);
    files()->setSearchPaths({"res"});
    EXPECT_EQ(files()->getWritablePath(), dir.file("state/"));
    EXPECT_EQ(files()->getSearchPaths(), std::vector<std::string>{dir.file("res/")});
    engine::UserDefault::getInstance()->setIntegerForKey("runs", engine::UserDefault::getInstance()->getIntegerForKey("runs") + 1);
    engine::UserDefault::destroyInstance();  // flushes
    EXPECT_TRUE(files()->writeStringToFile("x", files()->getWritablePath() + "built.txt"));
    EXPECT_TRUE(files()->writeStringToFile("y", "relative.txt"));
  }
  // Elsewhere now: the folders set before stay where they were.
  std::filesystem::current_path(dir.file("res"));
  EXPECT_EQ(files()->getStringFromFile("picture.txt"), "resource");
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("runs"), 4) << "each start read the last one's values";
  std::filesystem::current_path(before);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("state/built.txt")));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("state/relative.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("state/state"))) << "a path was put behind the folder twice";
}

// Files held as a writer holds its temporary (a lock of its open file description), by a
// process of our own, which then stands for a writer anywhere: its pid, or the one in a file's
// name, means nothing here (another pid namespace sharing the folder, say). Or held by this
// process, as a writer on another thread holds its temporary.
class HeldFiles {
 public:
  ~HeldFiles() { release(); }
  // True once the file is held.
  bool holdInAnotherProcess(const std::string& path) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0) return false;
    if (::pipe(release) != 0) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      // What the earlier holders' releases and locks hang on stays theirs alone.
      for (const auto& child : _children) ::close(child.second);
      for (int fd : _here) ::close(fd);
      const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd >= 0 && lock(fd)) {
        char byte = 1;
        while (::write(ready[1], &byte, 1) < 0 && errno == EINTR) {
        }
        while (::read(release[0], &byte, 1) < 0 && errno == EINTR) {
        }
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    _children.push_back({pid, release[1]});
    char byte = 0;
    ssize_t n;
    while ((n = ::read(ready[0], &byte, 1)) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    return n == 1;
  }
  bool holdHere(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    _here.push_back(fd);
    return lock(fd);
  }
  void release() {
    for (const auto& child : _children) {
      ::close(child.second);
      ::waitpid(child.first, nullptr, 0);
    }
    _children.clear();
    for (int fd : _here) ::close(fd);
    _here.clear();
  }

 private:
  static bool lock(int fd) {
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
  }

  std::vector<std::pair<pid_t, int>> _children;
  std::vector<int> _here;
};

// The temporaries a killed write left beside a file go when the file is next started on or
// written: whatever pid their name carries, none that a writer holds, and nothing that is not
// such a temporary.
TEST_F(PlatformFileUtils, TemporariesThatNoWriterHoldsAreRemoved) {
  const std::string self = std::to_string(::getpid());
  enum Holder { kNone, kAnotherProcess, kThisProcess };
  const struct {
    std::string name;
    Holder holder;
    bool removed;
  } cases[] = {
      {"data.plist.tmp-12345-0", kNone, true},
      {"data.plist.tmp-12345-4294967295", kNone, true},
      {"data.plist.tmp-" + self + "-999999", kNone, true},  // an earlier run with this pid
      {"data.plist.tmp-1-0", kNone, true},                  // a pid that runs here means nothing
      {"data.plist.tmp-12345-1", kAnotherProcess, false},
      {"data.plist.tmp-" + self + "-2", kAnotherProcess, false},
      {"data.plist.tmp-" + self + "-3", kThisProcess, false},
      {"data.plist.tmp-0-0", kNone, false},
      {"data.plist.tmp--12345-0", kNone, false},
      {"data.plist.tmp-12345-", kNone, false},
      {"data.plist.tmp-12345", kNone, false},
      {"data.plist.tmp-12345-0x", kNone, false},
      {"data.plist.tmp-99999999999-0", kNone, false},
      {"data.plist.tmp-12345-0.bak", kNone, false},
      {"xdata.plist.tmp-12345-0", kNone, false},
      {"other.plist.tmp-12345-0", kNone, false},  // another file's, removed by that file's start
      {"data.plist", kNone, false},
  };
  HeldFiles held;
  for (const auto& c : cases) {
    ASSERT_TRUE(dir.write(c.name, "partial"));
    const bool holding = c.holder == kNone ||
                         (c.holder == kAnotherProcess ? held.holdInAnotherProcess(dir.file(c.name))
                                                      : held.holdHere(dir.file(c.name)));
    ASSERT_TRUE(holding) << c.name;
  }
  ASSERT_TRUE(files()->createDirectory("data.plist.tmp-12345-5"));
  ASSERT_EQ(::symlink(dir.file("data.plist").c_str(), dir.file("data.plist.tmp-12345-6").c_str()), 0);

  EXPECT_EQ(files()->removeStaleTemporaries("data.plist"), 4);
  EXPECT_TRUE(logged("removed 4 temporary file(s) of unfinished writes of " + dir.file("data.plist")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dir.exists(c.name), !c.removed);
  }
  EXPECT_TRUE(files()->isDirectoryExist("data.plist.tmp-12345-5"));
  EXPECT_EQ(dir.read("data.plist.tmp-12345-6"), "partial");  // a link is left, and what it names

  // The first write of a file in this process does the same.
  ASSERT_TRUE(dir.write("first.plist.tmp-12345-3", "partial"));
  ASSERT_TRUE(dir.write("first.plist.tmp-12345-4", "partial"));
  ASSERT_TRUE(held.holdInAnotherProcess(dir.file("first.plist.tmp-12345-4")));
  ASSERT_TRUE(files()->writeStringToFile("whole", "first.plist"));
  EXPECT_FALSE(dir.exists("first.plist.tmp-12345-3"));
  EXPECT_TRUE(dir.exists("first.plist.tmp-12345-4"));
  EXPECT_EQ(dir.read("first.plist"), "whole");

  // Once their writers have let go, they are taken too.
  held.release();
  EXPECT_EQ(files()->removeStaleTemporaries("data.plist"), 3);
  EXPECT_EQ(files()->removeStaleTemporaries("first.plist"), 1);
}

// A write in another process, stopped between its last byte and its rename, while this one
// starts on the same file spelt another way: the sweep leaves its temporary, and the write
// ends whole.
TEST_F(PlatformFileUtils, ASweepLeavesTheTemporaryOfAWriterInAnotherProcess) {
  int ready[2];
  int go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  // Set before the fork: the child runs no more than the write and these two calls.
  engine::FileUtils::setBeforeRename([&](const std::string&) {
    char byte = 1;
    while (::write(ready[1], &byte, 1) < 0 && errno == EINTR) {
    }
    while (::read(go[0], &byte, 1) < 0 && errno == EINTR) {
    }
  });
  const pid_t child = ::fork();
  if (child == 0) {
    const bool written = files()->writeStringToFile("from the other process", dir.path() + "//shared.plist");
    ::_exit(written ? 0 : 1);
  }
  engine::FileUtils::setBeforeRename(nullptr);
  ASSERT_GT(child, 0);
  ::close(ready[1]);
  ::close(go[0]);
  pollfd waiting{ready[0], POLLIN, 0};
  ASSERT_EQ(::poll(&waiting, 1, 30000), 1) << "the other process never reached its rename";
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);

  EXPECT_EQ(files()->removeStaleTemporaries(dir.path() + "/shared.plist"), 0);
  EXPECT_EQ(files()->removeStaleTemporaries("shared.plist"), 0);
  std::vector<std::string> names = dir.list();
  EXPECT_EQ(names.size(), 1u);
  EXPECT_EQ(names.empty() ? std::string() : names[0].substr(0, 17), "shared.plist.tmp-");

  ASSERT_EQ(::write(go[1], &byte, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process's write failed";
  EXPECT_EQ(dir.read("shared.plist"), "from the other process");
  EXPECT_EQ(dir.list(), std::vector<std::string>{"shared.plist"});
  ::close(ready[0]);
  ::close(go[1]);
}

}  // namespace
