// JSON text <-> engine values: the conversion tables, hostile input and round trips.

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "SocialValues.h"
#include "engine/Log.h"
#include "social/utils/JsonUtils.h"
#include "support/CraftedKeys.h"

namespace {

using namespace socialtest;
using social::utils::JsonUtils;
using social::utils::JsonValueConverter;

class JsonTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::clear(); }

  // Parses and records the flag.
  Value parse(const std::string& json) { return JsonUtils::parse(json, &ok); }
  static std::string nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
  }

  bool ok = false;
};

// [SECTION] JSON to engine value

TEST_F(JsonTest, ConvertsEveryKindByTheTable) {
  struct Case {
    std::string json;
    Value expected;
  };
  const Case cases[] = {
      {R"({"a":1,"b":[true,"x",2.5]})", Map({{"a", I(1)}, {"b", Vec({B(true), S("x"), D(2.5)})}})},
      {R"({"a":null,"b":1})", Map({{"b", I(1)}})},
      {R"([1,null,2])", Vec({I(1), I(2)})},
      {R"({"a":1,"a":"second"})", Map({{"a", S("second")}})},
      {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9,"a":"tenth","j":null,"b":null})",
       Map({{"a", S("tenth")}, {"b", I(2)}, {"c", I(3)}, {"d", I(4)}, {"e", I(5)}, {"f", I(6)}, {"g", I(7)},
            {"h", I(8)}, {"i", I(9)}})},
      {R"({"f":false,"e":{},"v":[]})", Map({{"f", B(false)}, {"e", Map()}, {"v", Vec()}})},
      {R"([[[1]],{"x":[{"y":null}]}])", Vec({Vec({Vec({I(1)})}), Map({{"x", Vec({Map()})}})})},
      // The 32-bit integer range and beyond.
      {R"([2147483647,-2147483648,0,-0])", Vec({I(INT_MAX), I(INT_MIN), I(0), I(0)})},
      {R"([2147483648,-2147483649])", Vec({S("2147483648"), S("-2147483649")})},
      {R"([4294967296,100001234567890])", Vec({S("4294967296"), S("100001234567890")})},
      {R"([9223372036854775807,-9223372036854775808,18446744073709551615])",
       Vec({S("9223372036854775807"), S("-9223372036854775808"), S("18446744073709551615")})},
      {R"([18446744073709551616,-9223372036854775809])", Vec({D(18446744073709551616.0), D(-9223372036854775809.0)})},
      // Fractions and exponents.
      {R"([0.5,-1.25,1e2,1E-2,2.5e+1,0.0])", Vec({D(0.5), D(-1.25), D(100.0), D(0.01), D(25.0), D(0.0)})},
      {R"([1.7976931348623157e308,4.9e-324])", Vec({D(1.7976931348623157e308), D(4.9e-324)})},
      // Texts byte for byte: escapes, an embedded zero, UTF-8.
      {R"(["q\"b\\s\/n\n\t"])", Vec({S("q\"b\\s/n\n\t")})},
      {R"(["a\u0000b"])", Vec({S(std::string("a\0b", 3))})},
      {"[\"\\u00e9\xc3\xa9\\ud83d\\ude00\xf0\x9f\x98\x80\xef\xbf\xbf\"]",
       Vec({S("\xc3\xa9\xc3\xa9\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xef\xbf\xbf")})},
      {R"({"":"empty key"})", Map({{"", S("empty key")}})},
      // Long fractions are not refused for their length alone.
      {"[0." + std::string(400, '0') + "1e700]", Vec({D(1e299)})},
      // White space around the root.
      {" \n\t{ \"a\" : [ 1 , 2 ] } \r\n", Map({{"a", Vec({I(1), I(2)})}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(parse(c.json), c.expected);
    EXPECT_TRUE(ok);
  }
}

TEST_F(JsonTest, ScalarRootGivesTheScalar) {
  EXPECT_EQ(parse("5"), I(5));
  EXPECT_TRUE(ok);
  EXPECT_EQ(parse("\"text\""), S("text"));
  EXPECT_EQ(parse("null"), Null());
  EXPECT_TRUE(ok);
}

TEST_F(JsonTest, OkFlagIsOptional) {
  EXPECT_EQ(JsonUtils::parse(R"({"a":1})"), Map({{"a", I(1)}}));
  EXPECT_TRUE(JsonUtils::parse("{").isNull());
}

// Hostile and malformed input: each is refused with the null value, a false flag and a log line.
TEST_F(JsonTest, BadInputIsRefusedAndLogged) {
  const std::string cases[] = {
      "",
      "{",
      "{\"a\":1",
      "[1,]",
      "{'a':1}",
      "{\"a\" 1}",
      "{1:2}",
      "[1] x",
      "[1][2]",
      "nul",
      "[tru]",
      "[01]",
      "[1.]",
      "[.5]",
      "[+1]",
      "[-]",
      "[1e]",
      "[0x10]",
      "[NaN]",
      "[Infinity]",
      "[-Infinity]",
      "[\"unterminated]",
      "[\"bad escape \\x\"]",
      // A high surrogate escape must be followed by a low one (the reader's own rule).
      "[\"\\ud800\"]",
      "[\"\\ud800\\u0041\"]",
      "[\"\\u12\"]",
      "[\"raw\ncontrol\"]",
      // A sequence cut off by the end of the text, in a string that never closes or after
      // the root (RapidJSON's own UTF-8 check read past the end here).
      "[\"a\"]\xeb",
      "[\"\xeb",
      "[\"\xf0\x9f\x98",
      // A zero byte inside or after the document.
      std::string("[\"a\0b\"]", 7),
      std::string("{}\0{}", 5),
      // Numbers too large for a double.
      "[1e309]",
      "[-1e309]",
      "[17976931348623159e292]",
      "[" + std::string(400, '9') + "]",
      "[0." + std::string(400, '0') + "2e709]",
      // Unbalanced deep nesting.
      std::string(100000, '['),
      std::string(100000, '{'),
  };
  for (const std::string& json : cases) {
    SCOPED_TRACE(json.substr(0, 40));
    engine::Log::clear();
    ok = true;
    EXPECT_TRUE(parse(json).isNull());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(engine::Log::contains("JsonUtils::parse - "));
  }
}

// Strings are kept as the bytes the reader gives, whether or not they are UTF-8; such a
// document is not refused, and its texts write back and read again unchanged.
TEST_F(JsonTest, StringsThatAreNoUtf8PassByteForByte) {
  struct Case {
    const char* name;
    std::string json;
    Value expected;
  };
  const Case cases[] = {
      {"stray continuation byte", "[\"\xff\"]", Vec({S("\xff")})},
      {"overlong form", "[\"\xc0\xaf\"]", Vec({S("\xc0\xaf")})},
      {"overlong three-byte form", "[\"\xe0\x80\xaf\"]", Vec({S("\xe0\x80\xaf")})},
      {"truncated sequence", "[\"a\xe2\x82\"]", Vec({S("a\xe2\x82")})},
      {"above U+10FFFF", "[\"\xf4\x90\x80\x80\"]", Vec({S("\xf4\x90\x80\x80")})},
      {"five-byte form", "[\"\xf8\x88\x80\x80\x80\"]", Vec({S("\xf8\x88\x80\x80\x80")})},
      {"member name", "{\"\x80\":1}", Map({{"\x80", I(1)}})},
      {"raw lone surrogate", "[\"\xed\xa0\x80\"]", Vec({S("\xed\xa0\x80")})},
      {"CESU-8 pair", "[\"\xed\xa0\xbd\xed\xb8\x80\"]", Vec({S("\xed\xa0\xbd\xed\xb8\x80")})},
      // An escaped low surrogate with no high one before it: its three-byte encoding.
      {"escaped lone surrogate", "[\"\\udc00\"]", Vec({S("\xed\xb0\x80")})},
      {"escaped lone surrogate as a name", "{\"\\udfff\":1}", Map({{"\xed\xbf\xbf", I(1)}})},
      {"escaped lone surrogate after a pair", "[\"ok\",\"\\ud83d\\ude00\\udc00\"]",
       Vec({S("ok"), S("\xf0\x9f\x98\x80\xed\xb0\x80")})},
      {"beside valid text", "{\"a\":\"x\xffy\",\"b\":[\"\xc3\xa9\",\"\xfe\"]}",
       Map({{"a", S("x\xffy")}, {"b", Vec({S("\xc3\xa9"), S("\xfe")})}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Value value = parse(c.json);
    EXPECT_TRUE(ok);
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(parse(JsonUtils::toJsonString(value)), c.expected);
    EXPECT_TRUE(ok);
  }
}

// Regression: the reader used to recurse once per level, so thousands of levels overflowed the stack.
TEST_F(JsonTest, DeepNestingOfThousandsOfLevelsIsRefusedWithoutOverflow) {
  for (int depth : {5000, 100000, 1000000}) {
    SCOPED_TRACE(depth);
    EXPECT_TRUE(parse(nested(depth, "[", "1", "]")).isNull());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(parse(nested(depth, "{\"a\":", "1", "}")).isNull());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(engine::Log::contains("nesting deeper than"));
  }
}

TEST_F(JsonTest, NestingUpToTheLimitIsAccepted) {
  const int limit = JsonValueConverter::kMaxDepth;
  Value expected = I(1);
  for (int i = 0; i < limit; ++i) expected = Vec({expected});
  EXPECT_EQ(parse(nested(limit, "[", "1", "]")), expected);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(parse(nested(limit + 1, "[", "1", "]")).isNull());
  EXPECT_FALSE(ok);
}

// Regression: a long mantissa with a large negative exponent read past the reader's power table.
TEST_F(JsonTest, LongMantissaWithLargeNegativeExponentReadsAsZero) {
  const Value result = parse("[128.74836467836484838364836483643636483648e-336]");
  EXPECT_TRUE(ok);
  ASSERT_EQ(result, Vec({D(0.0)}));
}

TEST_F(JsonTest, NumbersBelowTheDoubleRangeBecomeZero) {
  const Value result = parse("[1e-400,-1e-400,0.0000001e-330,2.4e-324," + std::string(400, '0').insert(0, "0.") + "1]");
  EXPECT_TRUE(ok);
  ASSERT_EQ(result, Vec({D(0.0), D(-0.0), D(0.0), D(0.0), D(0.0)}));
  EXPECT_TRUE(std::signbit(result.asValueVector()[1].asDouble()));
}

// Keys made to collide under an unkeyed std::hash (one hash for all, or shared low bits), as a
// hostile request's data could carry them: each member is found with its own value, in order.
TEST_F(JsonTest, ObjectsOfCraftedKeysKeepEveryMember) {
  using testsupport::KeyKind;
  for (KeyKind kind : {KeyKind::kSameHash, KeyKind::kSharedLow}) {
    SCOPED_TRACE(testsupport::kindName(kind));
    const std::vector<std::string> keys = testsupport::craftedKeys(kind, 3000);
    std::string json = "{";
    for (size_t i = 0; i < keys.size(); ++i) json += (i > 0 ? ",\"" : "\"") + keys[i] + "\":" + std::to_string(i);
    json += "}";
    const Value value = parse(json);
    ASSERT_TRUE(ok);
    const engine::ValueMap& map = value.asValueMap();
    ASSERT_EQ(map.size(), keys.size());
    size_t at = 0;
    for (const auto& member : map) {
      ASSERT_EQ(member.first, keys[at]);
      ASSERT_EQ(member.second.asInt(), static_cast<int>(at));
      ++at;
    }
    for (size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(map.at(keys[i]).asInt(), static_cast<int>(i));
  }
}

TEST_F(JsonTest, MapFormReplacesTheMapOnlyForAnObject) {
  engine::ValueMap map{{"old", I(1)}};
  EXPECT_TRUE(JsonUtils::parse(R"({"new":2})", map));
  EXPECT_EQ(Value(map), Map({{"new", I(2)}}));

  EXPECT_TRUE(JsonUtils::parse("[1,2]", map));
  EXPECT_EQ(Value(map), Map({{"new", I(2)}}));

  EXPECT_FALSE(JsonUtils::parse("{", map));
  EXPECT_FALSE(JsonUtils::parse(std::string(10000, '['), map));
  EXPECT_EQ(Value(map), Map({{"new", I(2)}}));
}

TEST_F(JsonTest, ConvertsADocumentParsedElsewhere) {
  rapidjson::Document document;
  document.Parse(R"({"a":1,"u":3000000000,"big":4294967296,"neg":-5000000000,"d":0.5,"s":"x","n":null})");
  ASSERT_FALSE(document.HasParseError());
  EXPECT_EQ(JsonUtils::json2Value(document), Map({{"a", I(1)},
                                                  {"u", S("3000000000")},
                                                  {"big", S("4294967296")},
                                                  {"neg", S("-5000000000")},
                                                  {"d", D(0.5)},
                                                  {"s", S("x")}}));
}

TEST_F(JsonTest, ADocumentParsedElsewhereIsBoundedToo) {
  rapidjson::Document document;
  document.Parse<rapidjson::kParseIterativeFlag>(nested(JsonValueConverter::kMaxDepth + 1, "[", "", "]").c_str());
  ASSERT_FALSE(document.HasParseError());
  EXPECT_TRUE(JsonUtils::json2Value(document).isNull());
  EXPECT_TRUE(engine::Log::contains("JsonUtils::json2Value - refused"));
}

TEST_F(JsonTest, ConverterLeavesOutNullMembersAndKeepsCounting) {
  JsonValueConverter converter;
  converter.StartObject();
  converter.Key("a", 1, true);
  converter.Null();
  converter.Key("b", 1, true);
  converter.Int(1);
  converter.Key("c", 1, true);
  converter.StartArray();
  converter.Null();
  converter.Bool(false);
  converter.EndArray(2);
  converter.EndObject(3);
  EXPECT_EQ(converter.getValue(), Map({{"b", I(1)}, {"c", Vec({B(false)})}}));
  EXPECT_TRUE(converter.failure().empty());
}

TEST_F(JsonTest, ConverterLogsMismatchedEvents) {
  JsonValueConverter converter;
  converter.StartArray();
  converter.StartArray();
  converter.EndObject(0);
  EXPECT_TRUE(engine::Log::contains("Assert failed: Something wrong here"));
  converter.StartObject();
  converter.Int(3);
  EXPECT_TRUE(engine::Log::contains("Assert failed: Key must be a string"));
  converter.getValue();
  EXPECT_TRUE(engine::Log::contains("Assert failed: Must be 1 - got 2"));
}

// [SECTION] Engine value to JSON

TEST_F(JsonTest, WritesCompactJsonByTheTable) {
  struct Case {
    Value value;
    std::string json;
  };
  const Case cases[] = {
      {Map(), "{}"},
      {Vec(), "[]"},
      {Map({{"_t", I(2)}}), R"({"_t":2})"},
      {Vec({I(-3), I(0), I(INT_MAX)}), "[-3,0,2147483647]"},
      {Vec({F(1.5f), D(2.0), B(true), B(false)}), "[1.5000000,2.0000000000000000,true,false]"},
      {Vec({S("a\"b\\c/"), S("\n\r\t\b\f"), S(std::string("\x01\0\x1f", 3))}),
       R"(["a\"b\\c/","\n\r\t\b\f","\u0001\u0000\u001f"])"},
      {Vec({S("\xc3\xa9")}), "[\"\xc3\xa9\"]"},
      {Vec({Vec({Map({{"k", Vec()}})})}), R"([[{"k":[]}]])"},
      {IntMap({{3, S("x")}}), R"({"3":"x"})"},
      {Vec({Null(), D(INFINITY), D(NAN), F(-INFINITY)}), "[null,null,null,null]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(JsonUtils::toJsonString(c.value), c.json);
  }
  EXPECT_FALSE(engine::Log::contains("Only map and vector are valid"));
}

// Each byte that needs an escape, and bytes beside them that do not, at every position of a
// text long enough to be written in whole words.
TEST_F(JsonTest, EscapesAByteAtAnyPositionOfALongText) {
  struct Case {
    char byte;
    const char* written;
  };
  const Case cases[] = {
      // Escaped.
      {'"', "\\\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\t', "\\t"},
      {'\x01', "\\u0001"}, {'\x1f', "\\u001f"}, {'\0', "\\u0000"},
      // Written as they are: the neighbours of the escaped bytes and bytes with the high bit.
      {' ', " "}, {'!', "!"}, {'#', "#"}, {'[', "["}, {']', "]"},
      {'\x7f', "\x7f"}, {'\x80', "\x80"}, {'\xff', "\xff"},
  };
  constexpr int kLength = 19;
  for (const Case& c : cases) {
    for (int at = 0; at < kLength; ++at) {
      SCOPED_TRACE(std::to_string(static_cast<unsigned char>(c.byte)) + " at " + std::to_string(at));
      std::string text(kLength, 'a');
      text[static_cast<size_t>(at)] = c.byte;
      const std::string expected = "[\"" + std::string(static_cast<size_t>(at), 'a') + c.written +
                                   std::string(static_cast<size_t>(kLength - 1 - at), 'a') + "\"]";
      EXPECT_EQ(JsonUtils::toJsonString(Vec({S(text)})), expected);
    }
  }
}

TEST_F(JsonTest, MapAndVectorFormsWriteTheSame) {
  const engine::ValueMap map{{"a", Vec({I(1)})}};
  EXPECT_EQ(JsonUtils::toJsonString(map), R"({"a":[1]})");
  const engine::ValueVector vector{S("x"), Map()};
  EXPECT_EQ(JsonUtils::toJsonString(vector), R"(["x",{}])");
}

TEST_F(JsonTest, ScalarIsLoggedAndWrittenAllTheSame) {
  EXPECT_EQ(JsonUtils::toJsonString(I(5)), "5");
  EXPECT_TRUE(engine::Log::contains("Assert failed: Only map and vector are valid"));
}

// [SECTION] Round trips

TEST_F(JsonTest, EveryKindSurvivesARoundTrip) {
  struct Case {
    const char* name;
    Value written;
    Value readBack;  // the kind JSON can carry back
  };
  const std::string awkward = std::string("quote\" backslash\\ slash/ tab\t nl\n zero\0 ctl\x1f \xc3\xa9", 44);
  const Case cases[] = {
      {"integer", I(-123456), I(-123456)},
      {"integer limits", Vec({I(INT_MIN), I(INT_MAX)}), Vec({I(INT_MIN), I(INT_MAX)})},
      {"boolean", Vec({B(true), B(false)}), Vec({B(true), B(false)})},
      {"text", S(awkward), S(awkward)},
      {"empty text", S(""), S("")},
      {"double", D(-2.5), D(-2.5)},
      {"large double", D(1e300), D(1e300)},
      {"float", F(1.5f), D(1.5)},
      {"long as text", S("4294967296"), S("4294967296")},
      {"vector", Vec({I(1), Vec({S("x")}), Map()}), Vec({I(1), Vec({S("x")}), Map()})},
      {"map", Map({{"a", Map({{"b", I(1)}})}, {"c", Vec()}}), Map({{"a", Map({{"b", I(1)}})}, {"c", Vec()}})},
      {"integer-keyed map", IntMap({{1, S("one")}, {-2, I(2)}}), Map({{"1", S("one")}, {"-2", I(2)}})},
      {"null member", Map({{"gone", Null()}, {"kept", I(1)}}), Map({{"kept", I(1)}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Value document = Map({{"v", c.written}});
    EXPECT_EQ(parse(JsonUtils::toJsonString(document)), Map({{"v", c.readBack}}));
    EXPECT_TRUE(ok);
  }
}

TEST_F(JsonTest, AGraphResponseSurvivesARoundTrip) {
  const std::string json =
      R"({"data":[{"id":"1001","name":"Ann","installed":true,"score":42},)"
      R"({"id":"1002","name":"Bob \"B\"","picture":{"data":{"url":"http://127.0.0.1/p.png","is_silhouette":false}}}],)"
      R"("paging":{"next":"http://127.0.0.1/next?after=abc"},"summary":{"total_count":2}})";
  const Value first = parse(json);
  ASSERT_TRUE(ok);
  EXPECT_EQ(parse(JsonUtils::toJsonString(first)), first);
  EXPECT_TRUE(ok);
}

}  // namespace
