#include <gtest/gtest.h>

#include <string>

#include "engine/PropertyList.h"
#include "platform_fixture.h"

using engine::UserDefault;

namespace {

class PlatformUserDefault : public PlatformTest {
 protected:
  static UserDefault* store() { return UserDefault::getInstance(); }

  void fillEveryKind() {
    store()->setBoolForKey("IsFirst", true);
    store()->setIntegerForKey("GUEST_LIFE", -3);
    store()->setFloatForKey("volume", 0.25f);
    store()->setDoubleForKey("ratio", 1.0 / 7.0);
    store()->setStringForKey("TODAY_DATE", "5-3-2015");
    store()->setStringForKey("USER_NAME", "Ann & <Bob>");
  }

  void expectEveryKind() {
    EXPECT_TRUE(store()->getBoolForKey("IsFirst"));
    EXPECT_EQ(store()->getIntegerForKey("GUEST_LIFE"), -3);
    EXPECT_EQ(store()->getFloatForKey("volume"), 0.25f);
    EXPECT_EQ(store()->getDoubleForKey("ratio"), 1.0 / 7.0);
    EXPECT_EQ(store()->getStringForKey("TODAY_DATE"), "5-3-2015");
    EXPECT_EQ(store()->getStringForKey("USER_NAME"), "Ann & <Bob>");
  }
};

TEST_F(PlatformUserDefault, MissingKeysGiveTheDefaults) {
  EXPECT_FALSE(store()->getBoolForKey("IsFirst"));
  EXPECT_TRUE(store()->getBoolForKey("IsFirst", true));
  EXPECT_EQ(store()->getIntegerForKey("TODAY_CLAIM"), 0);
  EXPECT_EQ(store()->getIntegerForKey("TODAY_CLAIM", 9), 9);
  EXPECT_EQ(store()->getStringForKey("USER_NAME"), "");
  EXPECT_EQ(store()->getDoubleForKey("x", 2.5), 2.5);
  EXPECT_TRUE(store()->flush());
  EXPECT_FALSE(dir.exists("UserDefault.xml"));  // nothing changed, nothing written
}

TEST_F(PlatformUserDefault, EveryKindSurvivesARestartInTheSameFolder) {
  fillEveryKind();
  EXPECT_TRUE(store()->flush());
  EXPECT_EQ(UserDefault::getXMLFilePath(), dir.file("UserDefault.xml"));
  bool ok = false;
  engine::PropertyList::parse(dir.read("UserDefault.xml"), &ok);
  EXPECT_TRUE(ok);  // stored in the property-list form

  restartInSameFolder();
  expectEveryKind();

  store()->deleteValueForKey("USER_NAME");
  restartInSameFolder();  // the restart flushes what was not flushed yet
  EXPECT_EQ(store()->getStringForKey("USER_NAME", "gone"), "gone");
  EXPECT_TRUE(store()->getBoolForKey("IsFirst"));
}

// A zero byte in a key or text: refused at once, so that neither a cut text reaches the file
// nor the whole file goes unsaved at every later flush.
TEST_F(PlatformUserDefault, AZeroByteIsRefusedAndTheRestIsSaved) {
  fillEveryKind();
  const std::string zero(1, '\0');
  store()->setStringForKey("USER_NAME", "Mallory" + zero + "x");
  store()->setIntegerForKey("TODAY" + zero + "x", 4);
  store()->setIntegerForKey("GUEST_LIFE", 2);
  EXPECT_TRUE(logged("UserDefault: refused a value: a property list cannot hold a zero byte in the text \"Mallory\\0x\""));
  EXPECT_TRUE(logged("UserDefault: refused a value: a property list cannot hold a zero byte in the key"));
  EXPECT_EQ(store()->getStringForKey("USER_NAME"), "Ann & <Bob>");
  ASSERT_TRUE(store()->flush());
  restartInSameFolder();
  EXPECT_EQ(store()->getStringForKey("USER_NAME"), "Ann & <Bob>");
  EXPECT_EQ(store()->getIntegerForKey("GUEST_LIFE"), 2);
  EXPECT_EQ(store()->getIntegerForKey("TODAY", -1), -1);
}

TEST_F(PlatformUserDefault, GettersConvertBetweenKinds) {
  store()->setStringForKey("n", "12");
  store()->setIntegerForKey("flag", 1);
  EXPECT_EQ(store()->getIntegerForKey("n"), 12);
  EXPECT_TRUE(store()->getBoolForKey("flag"));
  EXPECT_EQ(store()->getStringForKey("flag"), "1");
}

TEST_F(PlatformUserDefault, CorruptFileIsReportedAndKeptAside) {
  const std::string first = "<plist><dict><key>IsFirst</key><tru";
  const std::string second = "<plist><array/></plist>";  // well formed, but not a dict
  ASSERT_TRUE(dir.write("UserDefault.xml", first));

  EXPECT_FALSE(store()->getBoolForKey("IsFirst"));
  EXPECT_TRUE(logged("UserDefault.xml is corrupt"));
  EXPECT_EQ(dir.read("UserDefault.xml.corrupt-1"), first);
  EXPECT_FALSE(dir.exists("UserDefault.xml"));

  store()->setIntegerForKey("GUEST_LIFE", 1);
  ASSERT_TRUE(store()->flush());
  restartInSameFolder();
  EXPECT_EQ(store()->getIntegerForKey("GUEST_LIFE"), 1);

  // A second damaged file goes beside the first, which stays as it was.
  restartEngine();
  ASSERT_TRUE(dir.write("UserDefault.xml", second));
  files()->setWritablePath(dir.path());
  EXPECT_EQ(store()->getIntegerForKey("GUEST_LIFE"), 0);
  EXPECT_EQ(dir.read("UserDefault.xml.corrupt-1"), first);
  EXPECT_EQ(dir.read("UserDefault.xml.corrupt-2"), second);
}

}  // namespace
