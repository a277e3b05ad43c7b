// The service's JSON reading and writing: which payloads are one object, what the members read
// as, and texts that come back byte for byte.
#include <gtest/gtest.h>

#include "Json.h"

using namespace cloudsvc;

// Checks the JSON reader and writer against each other. The reader is first given texts that it
// must take or refuse as a whole, then one object whose members are asked for by kind, where a
// wrong kind gives nullopt, not a converted value. The later tests turn the path round: what the
// writer prints is parsed again and compared with the input. Each test builds its own readers, so
// no state passes between tests.
TEST(CloudServiceJson, OnlyOneObjectIsAPayload) {
  // Holds kMaxJsonDepth - 1 arrays; the object around them is one more level, so the accepted case
  // sits exactly on the limit.
  const std::string nested = std::string(kMaxJsonDepth - 1, '[') + std::string(kMaxJsonDepth - 1, ']');
  const struct {
    std::string text;
    bool object;
  } cases[] = {
      {"{}", true},
      {" {\"a\":1} \n", true},
      {"{\"a\":" + nested + "}", true},
      {"{\"a\":[" + nested + "]}", false},  // one level deeper than kMaxJsonDepth
      {"", false},
      {"[]", false},
      {"\"text\"", false},
      {"12", false},
      {"null", false},
      {"{\"a\":1", false},
      {"{\"a\":1}x", false},
      {"{\"a\":1}{}", false},
      {std::string("{}\0", 3), false},
      {std::string("{\"a\":\"\0\"}", 9), false},
      {"{'a':1}", false},
      {"{\"e\":1e400}", false},
      {std::string(100000, '['), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    JsonIn in;
    EXPECT_EQ(in.parse(c.text), c.object);
    Bytes bytes(c.text.begin(), c.text.end());
    EXPECT_EQ(in.parse(bytes), c.object);
    if (!c.object) {
      // In {"a":1}x a complete member comes before the fault, so this also shows that nothing read
      // before a refusal stays visible.
      EXPECT_TRUE(in.members().empty());
    }
  }
}

TEST(CloudServiceJson, TopLevelMembersReadAsTheirKind) {
  JsonIn in;
  ASSERT_TRUE(in.parse("{\"s\":\"x\\u0000y\\\"\",\"i\":-12,\"big\":9223372036854775807,\"huge\":18446744073709551615,"
                       "\"r\":4.0,\"half\":4.5,\"t\":true,\"n\":null,\"o\":{\"s\":\"inner\"},\"a\":[1],"
                       "\"s\":\"second\"}"));
  // The length of 4 keeps the nul in the expected text: x, nul, y, quote.
  EXPECT_EQ(in.string("s"), std::string("x\0y\"", 4)) << "the first of two equal keys wins";
  EXPECT_EQ(in.integer("i"), -12);
  EXPECT_EQ(in.integer("big"), INT64_MAX);
  // 18446744073709551615 does not fit int64_t, and the reader must say so instead of wrapping to
  // -1.
  EXPECT_EQ(in.integer("huge"), std::nullopt);
  EXPECT_EQ(in.integer("r"), 4);
  EXPECT_EQ(in.integer("half"), std::nullopt);
  EXPECT_EQ(in.boolean("t"), true);
  EXPECT_EQ(in.boolean("i"), std::nullopt);
  EXPECT_EQ(in.string("i"), std::nullopt);
  // Members of these kinds are present, yet no typed getter may invent a value such as "" or 0 for
  // them.
  for (const char* key : {"n", "o", "a"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(in.has(key));
    EXPECT_EQ(in.string(key), std::nullopt);
    EXPECT_EQ(in.integer(key), std::nullopt);
  }
  EXPECT_FALSE(in.has("inner"));
  EXPECT_FALSE(in.has("missing"));
}

TEST(CloudServiceJson, WrittenTextsReadBackByteForByte) {
  const std::string texts[] = {
      "", "plain", "quote \" and backslash \\", std::string("nul \0 inside", 12), "\x01\x1f\x7f",
      "caf\xC3\xA9 \xF0\x9F\x98\x80", "\xFF\xFE not UTF-8", "</script>",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // The text serves as both key and value, so escaping is tried in both places.
    const std::string printed = JsonOut().str(text, text).num("n", -7).boolean("b", false).raw("r", "{\"x\":[]}").text();
    JsonIn in;
    ASSERT_TRUE(in.parse(printed)) << printed;
    // The lookup key is a C string and ends at the first nul, so the key "nul \0 inside" can't be
    // found this way; members() is compared below for that reason.
    EXPECT_EQ(in.string(text.c_str()).has_value(), text.find('\0') == std::string::npos);
    ASSERT_EQ(in.members().size(), 4u);
    EXPECT_EQ(in.members()[0].first, text);
    EXPECT_EQ(in.members()[0].second.text, text);
    EXPECT_EQ(in.integer("n"), -7);
    EXPECT_EQ(in.boolean("b"), false);
    EXPECT_TRUE(in.has("r"));
  }
  EXPECT_EQ(JsonOut().text(), "{}");
  EXPECT_EQ(JsonOut().str("a", "b").num("c", 1).text(), "{\"a\":\"b\",\"c\":1}");
}

TEST(CloudServiceJson, PropertiesAreObjectsOfStrings) {
  const StringMap properties = {{"", "empty key"}, {"k", "v"}, {"t\"", "\n"}};
  EXPECT_EQ(parseProperties(printProperties(properties)), properties);
  EXPECT_EQ(parseProperties("{}"), StringMap{});
  EXPECT_EQ(parseProperties("{\"a\":\"1\",\"a\":\"2\"}"), (StringMap{{"a", "1"}}));
  // The second text shows that a repeated key is still checked: its 2 would lose to the earlier
  // "1", but not being a string it refuses the whole object.
  for (const char* refused : {"{\"a\":1}", "{\"a\":\"1\",\"a\":2}", "{\"a\":{}}", "[]", "{", "\"a\""}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(parseProperties(refused), std::nullopt);
  }
}
