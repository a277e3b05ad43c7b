#include <gtest/gtest.h>
#include <sys/stat.h>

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

}  // namespace
