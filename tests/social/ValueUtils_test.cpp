// Key paths over nested values, the text forms of numbers and the social file helpers.

#include <climits>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SocialValues.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "social/utils/FileUtils.h"
#include "social/utils/StringUtils.h"
#include "social/utils/ValueUtils.h"
#include "support/TempDir.h"

namespace {

using namespace socialtest;
using social::utils::StringUtils;
using social::utils::ValueGetter;
using social::utils::ValueSetter;

// [SECTION] split, join, toString

TEST(StringUtilsTest, SplitKeepsEmptyPieces) {
  struct Case {
    std::string text;
    std::string delimiter;
    std::vector<std::string> pieces;
  };
  // There is one more piece than there are delimiters found, so an empty text gives one empty
  // piece, not an empty list, and "a//b" with its two slashes gives three. The delimiter counts
  // only as a whole: the single colon in "a::b:c" is no cut. An empty delimiter leaves the text in
  // one piece.
  const Case cases[] = {
      {"a//b", "/", {"a", "", "b"}},
      {"", "/", {""}},
      {"a/", "/", {"a", ""}},
      {"/a", "/", {"", "a"}},
      {"/", "/", {"", ""}},
      {"abc", "/", {"abc"}},
      {"__profiles__/123/name", "/", {"__profiles__", "123", "name"}},
      {"a::b:c", "::", {"a", "b:c"}},
      {"a/b", "", {"a/b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("split \"" + c.text + "\" on \"" + c.delimiter + "\"");
    EXPECT_EQ(StringUtils::split(c.text, c.delimiter), c.pieces);
  }
}

TEST(StringUtilsTest, JoinPutsTheSeparatorOnlyBetweenItems) {
  EXPECT_EQ(StringUtils::join(std::vector<std::string>{}, ","), "");
  EXPECT_EQ(StringUtils::join(std::vector<std::string>{"one"}, ","), "one");
  // An empty item still gets its separators, so the result has two of them for three items.
  EXPECT_EQ(StringUtils::join(std::vector<std::string>{"a", "", "c"}, ", "), "a, , c");
  EXPECT_EQ(StringUtils::join(std::list<std::string>{}, ","), "");
  EXPECT_EQ(StringUtils::join(std::list<std::string>{"user_friends", "email"}, ","), "user_friends,email");
}

TEST(StringUtilsTest, NumberTextForms) {
  // The number of decimals is fixed by the type: seven for a float, sixteen for a double, with
  // trailing zeros kept. A bool gives a digit, not a word. KeyPathTest expects the same forms from
  // the setters that store numbers as text.
  EXPECT_EQ(StringUtils::toString(-7), "-7");
  EXPECT_EQ(StringUtils::toString(0), "0");
  EXPECT_EQ(StringUtils::toString(INT_MIN), "-2147483648");
  EXPECT_EQ(StringUtils::toString(-42L), "-42");
  EXPECT_EQ(StringUtils::toString(5L), "5");
  EXPECT_EQ(StringUtils::toString(1.5f), "1.5000000");
  EXPECT_EQ(StringUtils::toString(-0.25f), "-0.2500000");
  EXPECT_EQ(StringUtils::toString(2.0), "2.0000000000000000");
  EXPECT_EQ(StringUtils::toString(0.25), "0.2500000000000000");
  EXPECT_EQ(StringUtils::toString(true), "1");
  EXPECT_EQ(StringUtils::toString(false), "0");
  // The widest fixed-point text: 309 integer digits, the point and 16 decimals.
  EXPECT_EQ(StringUtils::toString(1.7976931348623157e308).size(), 309u + 1u + 16u);
}

// [SECTION] Key paths

class KeyPathTest : public ::testing::Test {
 protected:
  // The log outlives a single test, so a message left by an earlier one could satisfy a logged()
  // check here.
  void SetUp() override { engine::Log::clear(); }

  void set(const std::string& path, const Value& value) { ValueSetter::set(root, path, value); }
  // Passes on the getter's reference; returning a copy would break the address checks against the
  // shared null.
  const Value& at(const std::string& path) const { return ValueGetter::get(root, path); }
  bool logged(const std::string& text) const { return engine::Log::contains(text); }

  // a/b/c = 1, a/list = [1, 2], x = 3, the empty key at two levels.
  void buildNested() {
    // The empty key sits at the top and inside "e", so that both "/k" (empty, k) and "e//b" (e,
    // empty, b) have something to find.
    root = Map({{"a", Map({{"b", Map({{"c", I(1)}})}, {"list", Vec({I(1), I(2)})}})},
                {"x", I(3)},
                {"", Map({{"k", S("top-empty")}})},
                {"e", Map({{"", Map({{"b", S("deep-empty")}})}})}});
  }

  // Starts as an empty map because set refuses a top value of any other kind.
  Value root = Map();
};

TEST_F(KeyPathTest, LookupsAtSeveralDepths) {
  buildNested();
  struct Case {
    std::string path;
    Value expected;
  };
  // A path that fails gives null wherever it fails: at the last key, at a level in between, or at
  // a level that holds something other than a map. "a/list/0" shows that a number in a path is a
  // key like any other and no index into a vector.
  const Case cases[] = {
      {"a/b/c", I(1)},
      {"a/b", Map({{"c", I(1)}})},
      {"a/list", Vec({I(1), I(2)})},
      {"x", I(3)},
      {"e//b", S("deep-empty")},
      {"/k", S("top-empty")},
      // Missing levels.
      {"missing", Null()},
      {"a/missing/c", Null()},
      {"a/b/c2", Null()},
      // Levels that are not maps: a number, a vector (never entered), a text.
      {"x/y", Null()},
      {"a/b/c/d", Null()},
      {"a/list/0", Null()},
      {"e//b/z", Null()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("path \"" + c.path + "\"");
    EXPECT_EQ(at(c.path), c.expected);
  }
}

TEST_F(KeyPathTest, MissingResultsAreTheSharedNull) {
  buildNested();
  // Addresses are compared because equality would also accept a fresh null. The getter returns a
  // reference, so a miss needs an object that outlives the call.
  EXPECT_EQ(&at("missing"), &ValueGetter::NonConstNull);
  EXPECT_EQ(&at("x/y"), &ValueGetter::NonConstNull);
  // Later misses return this same object, so a failed lookup must leave it null.
  EXPECT_TRUE(ValueGetter::NonConstNull.isNull());
}

TEST_F(KeyPathTest, KeyListWalksTheSameWay) {
  buildNested();
  EXPECT_EQ(ValueGetter::get(root, std::vector<std::string>{"a", "b", "c"}), I(1));
  // With no keys there is no step to take, and the result is the root itself, not a copy. The
  // empty path is a different case: as text it splits into one empty key.
  EXPECT_EQ(&ValueGetter::get(root, std::vector<std::string>{}), &root);
}

TEST_F(KeyPathTest, NonMapLevelIsLoggedWithItsKind) {
  buildNested();
  EXPECT_TRUE(at("x/y").isNull());
  // The level "x" holds the integer 3. The log gives the type number of that value and then "y",
  // the key that could not be looked up in it.
  EXPECT_TRUE(logged("type = 1"));
  EXPECT_TRUE(logged("Assert failed: Fix me y"));
}

TEST_F(KeyPathTest, EmptyKeyIsLoggedAndLookedUp) {
  buildNested();
  // An empty key is reported but does not stop the walk, so the value behind it is still found.
  EXPECT_EQ(at("e//b"), S("deep-empty"));
  EXPECT_TRUE(logged("Assert failed: Fix me - empty key is not allowed"));
}

TEST_F(KeyPathTest, TypedGettersGiveDefaultsWhenMissing) {
  buildNested();
  // The empty path belongs here even though buildNested stores a map under the empty key: the
  // typed getters must give their defaults for it as well.
  for (const char* path : {"missing", "a/missing/c", "x/y", ""}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(ValueGetter::getBool(root, path));
    EXPECT_EQ(ValueGetter::getInt(root, path), 0);
    EXPECT_EQ(ValueGetter::getLong(root, path), 0);
    EXPECT_EQ(ValueGetter::getFloat(root, path), 0.0f);
    EXPECT_EQ(ValueGetter::getDouble(root, path), 0.0);
    EXPECT_EQ(ValueGetter::getString(root, path), "");
  }
}

TEST_F(KeyPathTest, TypedGettersConvertWhatTheyFind) {
  struct Case {
    Value stored;
    int asInt;
    // An int is enough, as getLong is expected to stay in the 32-bit range too: the text
    // "99999999999" gives INT_MAX from both getters.
    int asLong;
    std::string asString;
  };
  // A text is read as far as it looks like an integer: leading spaces and a sign are accepted, and
  // reading stops at the first other character, so "  -12abc" gives -12. Without digits the result
  // is 0, and beyond the range it is the nearest limit. A double loses its fraction, 2.5 giving 2.
  // getString returns a stored text untouched, spaces included.
  const Case cases[] = {
      {I(7), 7, 7, "7"},
      {I(-7), -7, -7, "-7"},
      {S("5"), 5, 5, "5"},
      {S("  -12abc"), -12, -12, "  -12abc"},
      {S("+8"), 8, 8, "+8"},
      {S("abc"), 0, 0, "abc"},
      {S(""), 0, 0, ""},
      {D(2.5), 2, 2, "2.5000000000000000"},
      {S("99999999999"), INT_MAX, INT_MAX, "99999999999"},
      {S("-99999999999"), INT_MIN, INT_MIN, "-99999999999"},
      {S("-2147483648"), INT_MIN, INT_MIN, "-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.getDescription());
    set("k", c.stored);
    EXPECT_EQ(ValueGetter::getInt(root, "k"), c.asInt);
    EXPECT_EQ(ValueGetter::getLong(root, "k"), c.asLong);
    EXPECT_EQ(ValueGetter::getString(root, "k"), c.asString);
  }
  set("t", S("0.2500000000000000"));
  // 0.25 has an exact binary form, so exact comparison is valid for both the double and the float.
  EXPECT_EQ(ValueGetter::getDouble(root, "t"), 0.25);
  EXPECT_EQ(ValueGetter::getFloat(root, "t"), 0.25f);
  set("b", B(true));
  EXPECT_TRUE(ValueGetter::getBool(root, "b"));
}

TEST_F(KeyPathTest, SetCreatesMissingMapsAndKeepsNeighbours) {
  // Neither "a" nor "b" exists yet, so set has to create both maps before it can store "c".
  ValueSetter::set(root, "a/b/c", 1);
  EXPECT_EQ(root, Map({{"a", Map({{"b", Map({{"c", I(1)}})}})}}));
  // The existing map "a" must be extended, not replaced, or "b" would be lost.
  ValueSetter::set(root, "a/d", "text");
  EXPECT_EQ(root, Map({{"a", Map({{"b", Map({{"c", I(1)}})}, {"d", S("text")}})}}));
  // Replacing a value of another kind.
  ValueSetter::set(root, "a/b", std::string("flat"));
  EXPECT_EQ(at("a/b"), S("flat"));
}

TEST_F(KeyPathTest, TypedSettersStoreKindsAndNumberTexts) {
  struct Case {
    std::string path;
    Value expected;
  };
  ValueSetter::set(root, "int", 3);
  ValueSetter::set(root, "bool", true);
  ValueSetter::set(root, "text", std::string("t"));
  // A string literal converts to bool in preference to std::string, so set needs an overload for
  // char pointers; without one this would be stored as true.
  ValueSetter::set(root, "chars", "c");
  ValueSetter::set(root, "long", 5L);
  ValueSetter::set(root, "negative/long", -42L);
  ValueSetter::set(root, "float", 1.5f);
  ValueSetter::set(root, "double", 0.25);
  // Only int, bool and text keep their kind. A long, a float and a double are stored as text in
  // the StringUtils::toString forms, and the getters turn that text back into numbers.
  const Case cases[] = {
      {"int", I(3)},          {"bool", B(true)},        {"text", S("t")},
      {"chars", S("c")},      {"long", S("5")},         {"negative/long", S("-42")},
      {"float", S("1.5000000")}, {"double", S("0.2500000000000000")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(at(c.path), c.expected);
  }
  // A long reads back unchanged through every integer getter.
  EXPECT_EQ(ValueGetter::getLong(root, "long"), 5);
  EXPECT_EQ(ValueGetter::getInt(root, "long"), 5);
  EXPECT_EQ(ValueGetter::getString(root, "long"), "5");
  EXPECT_EQ(ValueGetter::getLong(root, "negative/long"), -42);
  EXPECT_EQ(ValueGetter::getDouble(root, "double"), 0.25);
  EXPECT_EQ(ValueGetter::getFloat(root, "float"), 1.5f);
}

TEST_F(KeyPathTest, SetThroughANonMapLevelChangesNothing) {
  root = Map({{"a", I(3)}});
  // Only the last key of a path may replace a value of another kind. Here the number is a level on
  // the way, and turning it into a map would lose the 3.
  ValueSetter::set(root, "a/b", 1);
  EXPECT_EQ(root, Map({{"a", I(3)}}));
  EXPECT_TRUE(logged("Assert failed: Fix me"));

  Value text = S("not a map");
  ValueSetter::set(text, "a", 1);
  EXPECT_EQ(text, S("not a map"));
  EXPECT_TRUE(logged("Assert failed: Fix me - data must be a MAP"));
}

TEST_F(KeyPathTest, SetAcceptsAValueFromInsideTheSameStructure) {
  buildNested();
  // The argument is a reference into the very structure that set is about to change, so set must
  // not depend on that reference staying valid while it inserts.
  ValueSetter::set(root, "copy", at("a/b"));
  EXPECT_EQ(at("copy/c"), I(1));
  // The new value lives inside the entry it replaces.
  ValueSetter::set(root, "a", at("a/b"));
  // Replacing "a" destroys the map that held the argument, so the value has to be copied before
  // the old entry goes. "list" went with the old map.
  EXPECT_EQ(at("a"), Map({{"c", I(1)}}));
}

TEST_F(KeyPathTest, ClearRemovesOnlyTheNamedEntry) {
  buildNested();
  // Removing the last entry of a map leaves the empty map in place; parents are not removed with
  // it.
  ValueSetter::clear(root, "a/b/c");
  EXPECT_EQ(at("a/b"), Map());
  ValueSetter::clear(root, "a/b");
  EXPECT_EQ(at("a"), Map({{"list", Vec({I(1), I(2)})}}));
  ValueSetter::clear(root, "x");
  EXPECT_TRUE(at("x").isNull());
}

TEST_F(KeyPathTest, ClearOfAPathThatDoesNotExistChangesNothing) {
  buildNested();
  const Value before = root;
  // The paths fail at the last key, at a missing level and at levels that are no maps. Nothing may
  // be created on the way either: a walk like that of set would leave a new map at "a/missing".
  for (const char* path : {"missing", "a/missing/c", "a/b/c/d", "x/y", "a/list/0"}) {
    SCOPED_TRACE(path);
    ValueSetter::clear(root, path);
    EXPECT_EQ(root, before);
  }
}

// [SECTION] File helpers

class SocialFileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    // The engine's file helper is a single shared instance, so it is pointed at this test's own
    // folder before any social helper asks for a path.
    engine::FileUtils::getInstance()->setWritablePath(dir.slashed());
    engine::Log::clear();
  }
  // Drops the writable path and search paths set here, so that they do not reach the next test.
  void TearDown() override { engine::FileUtils::destroyInstance(); }

  testsupport::TempDir dir{"social-files"};
};

using SocialFiles = social::utils::FileUtils;

TEST_F(SocialFileUtilsTest, DocumentPathJoinsAsItIs) {
  // The expected path is the writable path exactly as set, then a slash and the name, with nothing
  // trimmed.
  EXPECT_EQ(SocialFiles::getDocumentPath("settings.plist"), dir.slashed() + "/settings.plist");
}

TEST_F(SocialFileUtilsTest, CreateDirectoryMakesOneLevelOnce) {
  EXPECT_TRUE(SocialFiles::createDirectory("facebook-images"));
  EXPECT_TRUE(dir.exists("facebook-images"));
  dir.write("facebook-images/keep.png", "x");
  // True means that this call made the folder. False also covers a folder that already exists,
  // whose contents stay as they are, so it does not tell a caller that the folder is missing.
  EXPECT_FALSE(SocialFiles::createDirectory("facebook-images"));
  EXPECT_EQ(dir.read("facebook-images/keep.png"), "x");
  // No intermediate folders.
  EXPECT_FALSE(SocialFiles::createDirectory("missing/child"));
  EXPECT_FALSE(dir.exists("missing"));
}

TEST_F(SocialFileUtilsTest, CreateFileWritesTheBytesAndReplaces) {
  const std::string path = dir.file("pic.png");
  // The zero byte in the middle shows that the length comes from the argument; measured as a C
  // string, the data would end after two bytes.
  const char bytes[] = {'\x89', 'P', '\0', 'G'};
  EXPECT_TRUE(SocialFiles::createFile(bytes, 4, path));
  EXPECT_EQ(dir.read("pic.png"), std::string(bytes, 4));
  EXPECT_TRUE(SocialFiles::isFileExist(path));
  EXPECT_TRUE(SocialFiles::createFile("short", path));
  EXPECT_EQ(dir.read("pic.png"), "short");
  // A length of zero is valid and leaves an empty file, with nothing of the former content.
  EXPECT_TRUE(SocialFiles::createFile(bytes, 0, path));
  EXPECT_EQ(dir.read("pic.png"), "");
}

TEST_F(SocialFileUtilsTest, CreateFileThatCannotBeOpenedFails) {
  const std::string path = dir.file("no-such-folder/pic.png");
  EXPECT_FALSE(SocialFiles::createFile("x", 1, path));
  EXPECT_TRUE(engine::Log::contains("FileUtils::createFile - failed to create " + path));
  EXPECT_FALSE(SocialFiles::createFile("x", path));
  // A negative length is refused before the file is opened, so no empty file is left behind.
  EXPECT_FALSE(SocialFiles::createFile("x", -1, dir.file("negative")));
  EXPECT_FALSE(dir.exists("negative"));
  EXPECT_FALSE(SocialFiles::isFileExist(path));
}

TEST_F(SocialFileUtilsTest, ResourcePathUsesTheSearchPaths) {
  dir.write("Bords_Cards.plist", "<plist/>");
  engine::FileUtils::getInstance()->setSearchPaths({dir.path()});
  EXPECT_EQ(SocialFiles::getResourcePath("Bords_Cards.plist"), dir.file("Bords_Cards.plist"));
  // A name that is in none of the search paths gives an empty string, not a guessed path.
  EXPECT_EQ(SocialFiles::getResourcePath("missing.png"), "");
}

}  // namespace
