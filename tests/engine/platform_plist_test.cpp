#include <gtest/gtest.h>

#include <string>

#include "engine/PropertyList.h"
#include "platform_fixture.h"

using engine::PropertyList;
using engine::Value;
using engine::ValueMap;
using engine::ValueMapIntKey;
using engine::ValueVector;

namespace {

ValueMap everyKind() {
  return ValueMap{
      {"int", Value(-42)},
      {"float", Value(0.1f)},
      {"double", Value(1.0 / 3.0)},
      {"yes", Value(true)},
      {"no", Value(false)},
      {"text", Value("a <b> & \"c\" 'd'")},
      {"blank", Value("  ")},
      {"empty", Value("")},
      {"unicode", Value("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC")},
      {"lines", Value("one\ntwo\r\nthree\r")},
      {"list", Value(ValueVector{Value(1), Value("two"), Value(ValueVector{}), Value(ValueMap{})})},
      {"nested", Value(ValueMap{{"__profiles__", Value(ValueMap{{"42", Value(ValueMap{{"name", Value("Ann")}})}})}})},
  };
}

// Float and double both come back as doubles; compare through the asked-for kind.
void expectSameContent(const ValueMap& got) {
  EXPECT_EQ(got.at("int"), Value(-42));
  EXPECT_EQ(got.at("float").asFloat(), 0.1f);
  EXPECT_EQ(got.at("double").asDouble(), 1.0 / 3.0);
  EXPECT_EQ(got.at("yes"), Value(true));
  EXPECT_EQ(got.at("no"), Value(false));
  EXPECT_EQ(got.at("text").asString(), "a <b> & \"c\" 'd'");
  EXPECT_EQ(got.at("blank").asString(), "  ");
  EXPECT_EQ(got.at("empty"), Value(""));
  EXPECT_EQ(got.at("unicode").asString(), "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(got.at("lines").asString(), "one\ntwo\r\nthree\r");
  EXPECT_EQ(got.at("list"), Value(ValueVector{Value(1), Value("two"), Value(ValueVector{}), Value(ValueMap{})}));
  EXPECT_EQ(got.at("nested").asValueMap().at("__profiles__").asValueMap().at("42").asValueMap().at("name"),
            Value("Ann"));
}

class PlatformPlist : public PlatformTest {
 protected:
  void store(const std::string& name, const std::string& content) { ASSERT_TRUE(dir.write(name, content)); }
};

TEST_F(PlatformPlist, EveryKindRoundTripsThroughTextAndFile) {
  bool ok = false;
  Value parsed = PropertyList::parse(PropertyList::write(Value(everyKind())), &ok);
  ASSERT_TRUE(ok);
  expectSameContent(parsed.asValueMap());

  ASSERT_TRUE(files()->writeValueMapToFile(everyKind(), dir.file("data.plist")));
  restartInSameFolder();
  ValueMap loaded = files()->getValueMapFromFile("data.plist", &ok);
  ASSERT_TRUE(ok);
  expectSameContent(loaded);
  EXPECT_EQ(dir.list(), std::vector<std::string>{"data.plist"});  // no temporary file left
}

TEST_F(PlatformPlist, VectorsNullsAndIntegerKeysHaveAFileForm) {
  ValueVector list{Value(1), Value(), Value(ValueMapIntKey{{7, Value("seven")}})};
  ASSERT_TRUE(files()->writeValueVectorToFile(list, "list.plist"));
  bool ok = false;
  ValueVector back = files()->getValueVectorFromFile("list.plist", &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(back.size(), 3u);  // a null keeps its place in an array ...
  EXPECT_EQ(back[1], Value(""));
  EXPECT_EQ(back[2].asValueMap().at("7"), Value("seven"));

  Value map(ValueMap{{"gone", Value()}, {"kept", Value(1)}});
  Value mapBack = PropertyList::parse(PropertyList::write(map), &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(mapBack.asValueMap().count("gone"), 0u);  // ... and is left out of a dict
}

TEST_F(PlatformPlist, WritesTheStandardDocumentWithSortedKeys) {
  std::string text = PropertyList::write(Value(ValueMap{{"b", Value(2)}, {"a", Value(1.5)}}));
  EXPECT_NE(text.find("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\""), std::string::npos);
  EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos);
  EXPECT_LT(text.find("<key>a</key>"), text.find("<key>b</key>"));
  EXPECT_NE(text.find("<real>1.5</real>"), std::string::npos);
  EXPECT_NE(text.find("<integer>2</integer>"), std::string::npos);
}

// The exact bytes of the file form (stored files and other readers rely on them): one
// element a line, tab-indented, "<name />" when empty, nulls left out of a dict, keys in
// byte order, text cut at a zero byte, markup and control characters as references.
TEST_F(PlatformPlist, WritesTheSameBytesForEveryShape) {
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n";
  const struct {
    Value value;
    std::string body;
  } cases[] = {
      {Value(ValueMap{{"b", Value(ValueVector{Value(), Value(""), Value(ValueVector{}), Value(ValueMap{})})},
                      {"a", Value(ValueMap{{"x", Value(1)}, {"gone", Value()}})},
                      {"", Value(false)}}),
       "\t<dict>\n\t\t<key></key>\n\t\t<false />\n\t\t<key>a</key>\n\t\t<dict>\n\t\t\t<key>x</key>\n"
       "\t\t\t<integer>1</integer>\n\t\t</dict>\n\t\t<key>b</key>\n\t\t<array>\n\t\t\t<string />\n"
       "\t\t\t<string />\n\t\t\t<array />\n\t\t\t<dict />\n\t\t</array>\n\t</dict>\n"},
      {Value(ValueVector{Value(std::string("a&b<c>d\"e'f\r\n\tg\x01h\x1f", 18)), Value(std::string("cut\0here", 8)),
                         Value(2.5f), Value(-0.1), Value(true)}),
       "\t<array>\n\t\t<string>a&amp;b&lt;c&gt;d\"e'f&#13;\n\tg&#01;h&#31;</string>\n\t\t<string>cut</string>\n"
       "\t\t<real>2.5</real>\n\t\t<real>-0.10000000000000001</real>\n\t\t<true />\n\t</array>\n"},
      {Value(ValueMapIntKey{{10, Value(1)}, {9, Value(2)}, {-1, Value(3)}}),
       "\t<dict>\n\t\t<key>-1</key>\n\t\t<integer>3</integer>\n\t\t<key>10</key>\n\t\t<integer>1</integer>\n"
       "\t\t<key>9</key>\n\t\t<integer>2</integer>\n\t</dict>\n"},
      {Value(ValueMap{{"only", Value()}}), "\t<dict />\n"},
      {Value(7), "\t<dict />\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.getDescription());
    EXPECT_EQ(PropertyList::write(c.value), head + c.body + "</plist>\n");
  }
}

TEST_F(PlatformPlist, ReadsTheElementsOfOtherWriters) {
  bool ok = false;
  Value v = PropertyList::parse(
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
      "<key>big</key><integer>12345678901</integer>"
      "<key>when</key><date>2015-03-05T00:00:00Z</date>"
      "<key>cdata</key><string><![CDATA[x<y]]></string>"
      "<key>spaced</key><integer> 7 </integer>"
      "<key>sp<!-- split -->lit</key><integer> 1<!-- split -->2\n</integer>"
      "<key>wide</key><integer>\t12345678901 </integer>"
      "</dict></plist>",
      &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(v.asValueMap().at("big"), Value("12345678901"));  // wider than int: digits kept
  EXPECT_EQ(v.asValueMap().at("when").asString(), "2015-03-05T00:00:00Z");
  EXPECT_EQ(v.asValueMap().at("cdata").asString(), "x<y");
  EXPECT_EQ(v.asValueMap().at("spaced"), Value(7));
  EXPECT_EQ(v.asValueMap().at("split"), Value(12));  // text children joined, then trimmed
  EXPECT_EQ(v.asValueMap().at("wide"), Value("12345678901"));
}

// A small and a large dictionary: a repeated key keeps its last value and one member.
TEST_F(PlatformPlist, ARepeatedKeyKeepsItsLastValue) {
  for (int others : {1, 20}) {
    SCOPED_TRACE(others);
    std::string doc = "<plist version=\"1.0\"><dict><key>twice</key><integer>1</integer>";
    for (int i = 0; i < others; ++i) doc += "<key>k" + std::to_string(i) + "</key><true/>";
    doc += "<key>twice</key><integer>2</integer></dict></plist>";
    bool ok = false;
    const Value v = PropertyList::parse(doc, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(v.asValueMap().size(), static_cast<size_t>(others) + 1);
    EXPECT_EQ(v.asValueMap().at("twice"), Value(2));
    EXPECT_EQ(v.asValueMap().at("k0"), Value(true));
  }
}

TEST_F(PlatformPlist, RefusesMalformedDocuments) {
  std::string deep;
  for (int i = 0; i < 10000; ++i) deep += "<array>";
  const char* cases[] = {
      "",
      "not xml at all",
      "<plist><dict><key>a</key><integer>1</integer>",      // cut off
      "<plist><dict><key>a</key></dict></plist>",           // key without a value
      "<plist><dict><integer>1</integer></dict></plist>",   // value without a key
      "<plist><dict><key>a</key><integer>x1</integer></dict></plist>",
      "<plist><dict><key>a</key><real>1.5.5</real></dict></plist>",
      "<plist><dict><key>a</key><blob/></dict></plist>",    // unknown element
      "<plist><string>root text</string></plist>",          // root neither dict nor array
      "<plist><dict/><dict/></plist>",                      // two roots
      "<plist></plist>",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    bool ok = true;
    std::string error;
    Value v = PropertyList::parse(text, &ok, &error);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(v.isNull());
    EXPECT_FALSE(error.empty());
  }
  bool ok = true;
  PropertyList::parse("<plist>" + deep + "</plist>", &ok);
  EXPECT_FALSE(ok);
}

TEST_F(PlatformPlist, MissingOrCorruptFileGivesEmptyResultAndKeepsTheFile) {
  bool ok = true;
  EXPECT_TRUE(files()->getValueMapFromFile("absent.plist", &ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_TRUE(logged("absent.plist"));

  const std::string corrupt = "<plist><dict><key>__fishes__</key><integer>5</int";
  store("settings.plist", corrupt);
  ok = true;
  EXPECT_TRUE(files()->getValueMapFromFile(dir.file("settings.plist"), &ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_TRUE(logged("settings.plist is corrupt"));
  EXPECT_EQ(dir.read("settings.plist"), corrupt);

  // A dict asked for where the file holds an array.
  ASSERT_TRUE(files()->writeValueVectorToFile({Value(1)}, "array.plist"));
  ok = true;
  EXPECT_TRUE(files()->getValueMapFromFile("array.plist", &ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_TRUE(logged("not a dict"));
}

TEST_F(PlatformPlist, FailedWriteLeavesNoTemporaryFile) {
  // The target is a folder with content: the final rename fails.
  ASSERT_TRUE(files()->createDirectory("taken.plist/inside"));
  EXPECT_FALSE(files()->writeValueMapToFile(everyKind(), "taken.plist"));
  EXPECT_TRUE(logged("cannot write"));
  EXPECT_EQ(dir.list(), std::vector<std::string>{"taken.plist"});
  EXPECT_FALSE(files()->writeStringToFile("x", dir.file("no/such/folder/file.txt")));
}

}  // namespace
