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

// The document is refused whole: nothing is read, and the fault is told as expected.
void expectRefusedAs(const std::string& text, const std::string& expected) {
  SCOPED_TRACE(text.substr(0, 100));
  bool ok = true;
  std::string error;
  const Value v = PropertyList::parse(text, &ok, &error);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(v.isNull());
  EXPECT_EQ(error, expected);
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
// byte order, markup and control characters as references.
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
      {Value(ValueVector{Value(std::string("a&b<c>d\"e'f\r\n\tg\x01h\x1f", 18)), Value(2.5f), Value(-0.1),
                         Value(true)}),
       "\t<array>\n\t\t<string>a&amp;b&lt;c&gt;d\"e'f&#13;\n\tg&#01;h&#31;</string>\n"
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

// Every byte but zero, in keys and texts, alone and in runs, UTF-8 or not: what is written
// reads back as it was, so a stored file always loads again.
TEST_F(PlatformPlist, EveryByteButZeroReadsBackInKeysAndTexts) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  ValueMap map{{all, Value(all)}, {"\xC3", Value("\xFF\xFE\xED\xA0\x80")}, {" ", Value("\r")}, {"\r\n", Value(" \t ")}};
  for (int c = 1; c < 256; ++c) {
    const std::string one(1, static_cast<char>(c));
    map["k" + one] = Value(one);
    map[one + "k"] = Value(one + one);
  }
  bool written = false;
  const std::string text = PropertyList::write(Value(map), &written);
  ASSERT_TRUE(written);
  bool ok = false;
  const Value back = PropertyList::parse(text, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(back, Value(map));
}

// One byte that needs a look, at every place of a text long enough to be read and written a
// word (eight bytes) at a time: in the first word, in the next one and in the bytes after the
// last whole word. It is escaped where it stands, reads back as it was, and a zero byte is
// refused wherever it stands; a carriage return read raw becomes a line feed, a zero byte read
// raw ends the document there.
TEST_F(PlatformPlist, ABytesPlaceInALongTextChangesNothing) {
  constexpr size_t kLength = 20;
  const struct {
    char byte;
    const char* written;
  } cases[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'\r', "&#13;"}, {'\x01', "&#01;"}, {'\x1f', "&#31;"},
               {'\t', "\t"},    {'\n', "\n"},   {'\x7f', "\x7f"}, {'\x80', "\x80"},  {'\xff', "\xff"},   {'\0', nullptr}};
  for (const auto& c : cases) {
    for (size_t at = 0; at < kLength; ++at) {
      SCOPED_TRACE(testing::Message() << "byte " << static_cast<int>(static_cast<unsigned char>(c.byte)) << " at " << at);
      std::string text(kLength, 'a');
      text[at] = c.byte;
      bool written = false;
      const std::string document = PropertyList::write(Value(ValueMap{{text, Value(text)}}), &written);
      if (c.written == nullptr) {
        EXPECT_FALSE(written);
        EXPECT_TRUE(document.empty());
        continue;
      }
      ASSERT_TRUE(written);
      const std::string form = std::string(at, 'a') + c.written + std::string(kLength - at - 1, 'a');
      EXPECT_NE(document.find("<key>" + form + "</key>"), std::string::npos) << document;
      EXPECT_NE(document.find("<string>" + form + "</string>"), std::string::npos) << document;
      bool ok = false;
      EXPECT_EQ(PropertyList::parse(document, &ok), Value(ValueMap{{text, Value(text)}}));
      EXPECT_TRUE(ok);
    }
  }
  for (size_t at = 0; at < kLength; ++at) {
    SCOPED_TRACE(at);
    const auto read = [&](char byte, bool* ok) {
      std::string text(kLength, 'a');
      text[at] = byte;
      return PropertyList::parse("<plist><array><string>" + text + "</string></array></plist>", ok);
    };
    bool ok = false;
    std::string folded(kLength, 'a');
    folded[at] = '\n';
    EXPECT_EQ(read('\r', &ok), Value(ValueVector{Value(folded)}));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(read('\0', &ok).isNull());
    EXPECT_FALSE(ok);
  }
}

// A zero byte (the XML form cannot carry one) or nesting past the reader's limit: nothing is
// written rather than a file that reads back as other data, or not at all.
TEST_F(PlatformPlist, RefusesToWriteWhatWouldNotReadBack) {
  // levels arrays, one inside the other, around the leaf (none: the innermost array is empty).
  const auto nested = [](int levels, const Value& leaf = Value()) {
    Value v = leaf.isNull() ? Value(ValueVector{}) : Value(ValueVector{leaf});
    for (int i = 1; i < levels; ++i) v = Value(ValueVector{v});
    return v;
  };
  const std::string zero("x\0y", 3);
  const int limit = PropertyList::kMaxDepth;
  const struct {
    const char* name;
    Value value;
    const char* fault;  // "" when the value is written
    Value readBack;     // when it is written and reads back otherwise than as itself
  } cases[] = {
      {"text", Value(ValueMap{{"name", Value(zero)}}), "a zero byte in the text \"x\\0y\"", Value()},
      {"key", Value(ValueMap{{"na" + std::string(1, '\0') + "me", Value("x")}}), "a zero byte in the key \"na\\0me\"",
       Value()},
      {"keys that differ after it", Value(ValueMap{{zero, Value(1)}, {"x", Value(2)}}), "a zero byte in the key", Value()},
      {"deep in an array", Value(ValueVector{Value(ValueMap{{"a", Value(ValueVector{Value(1), Value(zero)})}})}),
       "a zero byte in the text", Value()},
      {"in an integer-keyed map", Value(ValueMapIntKey{{3, Value(zero)}}), "a zero byte in the text", Value()},
      {"a null under such a key is left out", Value(ValueMap{{zero, Value()}}), "", Value(ValueMap{})},
      {"nesting at the limit", nested(limit), "", Value()},
      {"nesting past the limit", nested(limit + 1), "nesting deeper than 256 levels", Value()},
      {"a leaf at the limit", Value(ValueMap{{"a", nested(limit - 2, Value(1))}}), "", Value()},
      {"a leaf past the limit", Value(ValueMap{{"a", nested(limit - 1, Value(1))}}), "nesting deeper", Value()},
  };
  ASSERT_TRUE(files()->writeStringToFile("before", "out.plist"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string fault;
    const bool holds = PropertyList::canHold(c.value, &fault);
    bool written = !holds;
    std::string error;
    const std::string text = PropertyList::write(c.value, &written, &error);
    EXPECT_EQ(holds, c.fault[0] == '\0') << fault;
    EXPECT_EQ(written, holds);
    if (holds) {
      bool ok = false;
      EXPECT_EQ(PropertyList::parse(text, &ok), c.readBack.isNull() ? c.value : c.readBack);
      EXPECT_TRUE(ok);
      continue;
    }
    EXPECT_TRUE(text.empty());
    EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    EXPECT_EQ(error, fault);
    if (c.value.getType() == Value::Type::INT_KEY_MAP) continue;  // no file form of its own
    const bool stored = c.value.getType() == Value::Type::VECTOR
                            ? files()->writeValueVectorToFile(c.value.asValueVector(), "out.plist")
                            : files()->writeValueMapToFile(c.value.asValueMap(), "out.plist");
    EXPECT_FALSE(stored);
    EXPECT_TRUE(logged("not writing out.plist: a property list cannot hold " + fault));
    EXPECT_EQ(dir.read("out.plist"), "before");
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

// The XML forms other writers use: each document reads as the value beside it.
TEST_F(PlatformPlist, ReadsEveryXmlForm) {
  auto strings = [](std::initializer_list<const char*> texts) {
    ValueVector items;
    for (const char* t : texts) items.emplace_back(t);
    return Value(std::move(items));
  };
  const struct {
    std::string text;
    Value value;
  } cases[] = {
      {"<array><string>&lt;&gt;&amp;&quot;&apos;</string></array>", strings({"<>&\"'"})},
      {"<array><string>&#65;&#x42;&#xe9;&#x1F600;&#8364;</string></array>",
       strings({"AB\xC3\xA9\xF0\x9F\x98\x80\xE2\x82\xAC"})},
      // An unknown entity or a broken reference stays as it stands.
      {"<array><string>&foo; &#x; &#12a; &#X41; &amp</string></array>", strings({"&foo; &#x; &#12a; &#X41; &amp"})},
      // Every character a reference can name, up to the last.
      {"<array><string>&#1;&#x7F;&#0000000065;&#x10FFFF;&#1114111;</string></array>",
       strings({"\x01\x7F" "A\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF"})},
      // What is not read as a key or a text is not looked at.
      {"<array><true>&#0;</true><!-- &#0; --><string><![CDATA[&#0;]]><x a='&#0;'>&#0;</x></string></array>",
       Value(ValueVector{Value(true), Value("&#0;")})},
      {"<array><string><![CDATA[<a>&amp;]]>!</string></array>", strings({"<a>&amp;!"})},
      {"<array><string>a<!--x-->b</string></array>", strings({"ab"})},
      {"<array><string>a\r\nb\rc<![CDATA[\r\n\r]]></string></array>", strings({"a\nb\nc\n\n"})},
      // Blanks count only where they are the element's one child.
      {"<array><string> \t</string><string> <!--c--></string><string><!--c--> </string>"
       "<string><![CDATA[]]> </string><string>a<x/> </string></array>",
       strings({" \t", "", " ", "", "a"})},
      {"<array><string>a<b>x<c/></b>c</string><true>no<x/></true></array>",
       Value(ValueVector{Value("ac"), Value(true)})},
      {"<!DOCTYPE plist [<!ENTITY e \"x>\"><!-- ]> --><![IGNORE[ ]> ]]>]><plist><array><string>&e;</string></array></plist>",
       strings({"&e;"})},
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><?pi x?><array><?pi?><true/></array>",
       Value(ValueVector{Value(true)})},
      {"<plist version=\"1.0\"><dict a='1'><key b=\"x\">k</key>\n<!-- c -->\t<integer c = '2' >3</integer></dict></plist>",
       Value(ValueMap{{"k", Value(3)}})},
      // What follows the root is only checked as XML; a zero byte ends the text.
      {"<array/>text<other a='1'/><!-- c -->", Value(ValueVector{})},
      {std::string("<array/>\0<broken", 16), Value(ValueVector{})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    bool ok = false;
    std::string error;
    const Value v = PropertyList::parse(c.text, &ok, &error);
    EXPECT_TRUE(ok) << error;
    EXPECT_EQ(v, c.value);
  }
}

// A character reference that names no character a text can hold: zero, however it is spelt,
// or a code past U+10FFFF (which a 32-bit code would wrap, to zero among others). The file is
// refused as one with a raw zero byte is, rather than cut or read as another text.
TEST_F(PlatformPlist, RefusesAReferenceToNoCharacter) {
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"<plist><dict><key>lives</key><integer>4</integer><key>lives&#0;x</key><integer>99</integer></dict></plist>",
       "a character reference to zero in <key>"},
      {"<array><string>&#x0;</string></array>", "a character reference to zero in <string>"},
      {"<array><string>&#x00000000;</string></array>", "a character reference to zero in <string>"},
      {"<array><string>&#00;</string></array>", "a character reference to zero in <string>"},
      {"<array><date>2015&#0;</date></array>", "a character reference to zero in <date>"},
      {"<array><data>&#0;AAAA</data></array>", "a character reference to zero in <data>"},
      {"<array><integer>1&#0;</integer></array>", "a character reference to zero in <integer>"},
      {"<array><real>&#0;1.5</real></array>", "a character reference to zero in <real>"},
      {"<array><string>a<x/>&#0;</string></array>", "a character reference to zero in <string>"},
      {"<array><string>&#4294967296;</string></array>", "a character reference past U+10FFFF in <string>"},
      {"<array><string>&#x100000000;</string></array>", "a character reference past U+10FFFF in <string>"},
      {"<array><string>&#4294967361;</string></array>", "a character reference past U+10FFFF in <string>"},
      {"<array><string>&#x110000;</string></array>", "a character reference past U+10FFFF in <string>"},
      {"<array><string>&#1114112;</string></array>", "a character reference past U+10FFFF in <string>"},
      {"<array><string>&#" + std::string(5000, '9') + ";</string></array>",
       "a character reference past U+10FFFF in <string>"},
      // The first fault in the values is the one told.
      {"<array><string>&#0;</string><blob/></array>", "a character reference to zero in <string>"},
      {"<array><blob/><string>&#0;</string></array>", "unknown element <blob>"},
  };
  for (const auto& c : cases) expectRefusedAs(c.text, c.error);
  // Malformed XML after the reference is still told as such.
  bool ok = true;
  std::string error;
  PropertyList::parse("<array><string>&#0;</string><broken</array>", &ok, &error);
  EXPECT_FALSE(ok);
  EXPECT_EQ(error.rfind("not well-formed XML", 0), 0u) << error;
}

TEST_F(PlatformPlist, RefusesWhatIsNotWellFormedXml) {
  std::string deepLeaf = "<array><string>";
  for (int i = 0; i < 100000; ++i) deepLeaf += "<x>";
  const std::string cases[] = {
      "<array><string>a</array>",                // mismatched closing tag
      "<array><string>a < b</string></array>",  // '<' in a text
      "<array><1/></array>",                     // bad name
      "<array a=1/>",
      "<array a='1/>",
      "<array a='1'b='2'/>",
      "<array a/>",
      "<array / >",
      "<array><!-- x</array>",
      "<array><!- x --></array>",
      "<array><![CDATA[x</array>",
      "<array><![CDAT[x]]></array>",
      "<array><!DOCTYPE x></array>",
      "<!DOCTYPE x [<!ENTITY e 'v'>",
      "<!DOCTYPE x <y>><array/>",
      "<?1?><array/>",
      "<?xml version='1.0'><array/>",
      "<array/></array>",
      "<array/><array>",
      "</array>",
      "<array></array >x<",
      std::string("<array>\0</array>", 16),
      "<!-- only a comment -->",
      "<array><integer>x</integer></array><",  // refused as XML before the bad number
      deepLeaf,
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    bool ok = true;
    std::string error;
    const Value v = PropertyList::parse(text, &ok, &error);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(error.rfind("not well-formed XML (", 0), 0u) << error;
    EXPECT_NE(error.find(" at offset "), std::string::npos) << error;
  }
}

// A well-formed document whose values break the rules: the first fault, by the rules' order.
TEST_F(PlatformPlist, TellsTheFaultInTheValues) {
  std::string deep;
  for (int i = 0; i < PropertyList::kMaxDepth + 1; ++i) deep += "<array>";
  for (int i = 0; i < PropertyList::kMaxDepth + 1; ++i) deep += "</array>";
  std::string deepLeaf = "<array><string>";
  for (int i = 0; i < 100000; ++i) deepLeaf += "<x>";
  for (int i = 0; i < 100000; ++i) deepLeaf += "</x>";
  deepLeaf += "</string></array>";
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"<plist><dict><key>a</key><integer> </integer></dict></plist>", "empty <integer>"},
      {"<array><integer>1 2</integer></array>", "bad <integer> \"1 2\""},
      {"<array><real/></array>", "empty <real>"},
      {"<array><real> 1.5x\n</real></array>", "bad <real> \"1.5x\""},
      {"<dict><string/></dict>", "<string> where a <key> was expected"},
      {"<dict><key>k</key><!-- none --></dict>", "key \"k\" has no value"},
      {"<array><true/><blob><integer>x</integer></blob></array>", "unknown element <blob>"},
      {"<array><integer>x</integer><integer>y</integer></array>", "bad <integer> \"x\""},
      {"<plist><array><integer>x</integer></array><array/></plist>", "<plist> must hold exactly one element, it holds 2"},
      {"<plist>text<!-- c --></plist>", "<plist> must hold exactly one element, it holds 0"},
      {"<plist><string>x</string></plist>", "root <string> is neither <dict> nor <array>"},
      {"<integer>1</integer>", "root <integer> is neither <dict> nor <array>"},
      {deep, "nesting deeper than the limit"},
      {deepLeaf.substr(0, deepLeaf.size() - 8) + "<x/></array>", "unknown element <x>"},
  };
  for (const auto& c : cases) expectRefusedAs(c.text, c.error);
  bool ok = false;
  EXPECT_EQ(PropertyList::parse(deepLeaf, &ok), Value(ValueVector{Value("")}));  // a leaf's elements are not read
  EXPECT_TRUE(ok);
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
