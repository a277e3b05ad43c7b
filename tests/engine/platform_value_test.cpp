#include <gtest/gtest.h>

#include <string>

#include "engine/Value.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueMapIntKey;
using engine::ValueVector;

namespace {

struct Conversion {
  Value value;
  int asInt;
  double asDouble;
  bool asBool;
  std::string asString;
};

TEST(PlatformValue, ConvertsBetweenKinds) {
  const Conversion cases[] = {
      {Value(), 0, 0.0, false, ""},
      {Value(12), 12, 12.0, true, "12"},
      {Value(0), 0, 0.0, false, "0"},
      {Value(-7), -7, -7.0, true, "-7"},
      {Value(1.5f), 1, 1.5, true, "1.5000000"},
      {Value(2.0), 2, 2.0, true, "2.0000000000000000"},
      {Value(0.0), 0, 0.0, false, "0.0000000000000000"},
      {Value(true), 1, 1.0, true, "true"},
      {Value(false), 0, 0.0, false, "false"},
      {Value("12"), 12, 12.0, true, "12"},
      {Value("  -42xyz"), -42, -42.0, true, "  -42xyz"},
      {Value("2.5"), 2, 2.5, true, "2.5"},
      {Value("abc"), 0, 0.0, true, "abc"},
      {Value("0"), 0, 0.0, false, "0"},
      {Value("false"), 0, 0.0, false, "false"},
      {Value(""), 0, 0.0, false, ""},
      {Value("99999999999"), 2147483647, 99999999999.0, true, "99999999999"},
      {Value(1e20), 2147483647, 1e20, true, "100000000000000000000.0000000000000000"},
      {Value(ValueVector{Value(1)}), 0, 0.0, false, ""},
      {Value(ValueMap{{"a", Value(1)}}), 0, 0.0, false, ""},
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.value.getDescription());
    EXPECT_EQ(c.value.asInt(), c.asInt);
    EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
    EXPECT_EQ(c.value.asBool(), c.asBool);
    EXPECT_EQ(c.value.asString(), c.asString);
    // The reference form gives a text's own bytes and nothing for any other kind.
    const bool text = c.value.getType() == Value::Type::STRING;
    EXPECT_EQ(c.value.asStringRef(), text ? c.asString : "");
  }
}

TEST(PlatformValue, KindNumbersAreStable) {
  EXPECT_EQ(static_cast<int>(Value::Type::NONE), 0);
  EXPECT_EQ(static_cast<int>(Value::Type::INTEGER), 1);
  EXPECT_EQ(static_cast<int>(Value::Type::STRING), 5);
  EXPECT_EQ(static_cast<int>(Value::Type::INT_KEY_MAP), 8);
  EXPECT_TRUE(Value::Null.isNull());
}

TEST(PlatformValue, ContainerOfAnotherKindReadsAsEmptyAndStaysUnchanged) {
  Value number(3);
  EXPECT_TRUE(number.asValueMap().empty());
  number.asValueMap()["written"] = Value(1);  // goes to a scratch map, not into the value
  EXPECT_EQ(number.getType(), Value::Type::INTEGER);
  EXPECT_TRUE(number.asValueMap().empty());
  EXPECT_TRUE(number.asValueVector().empty());
  EXPECT_TRUE(number.asIntKeyMap().empty());
  const Value& null = Value::Null;
  EXPECT_TRUE(null.asValueMap().empty());
  EXPECT_TRUE(null.asValueVector().empty());
}

TEST(PlatformValue, CopiesAreDeepAndMovesEmptyTheSource) {
  ValueMap inner{{"n", Value(1)}};
  Value original(ValueMap{{"inner", Value(inner)}, {"list", Value(ValueVector{Value("x"), Value(2.5)})}});
  Value copy = original;
  EXPECT_EQ(copy, original);
  copy.asValueMap()["inner"].asValueMap()["n"] = Value(2);
  EXPECT_NE(copy, original);
  EXPECT_EQ(original.asValueMap().at("inner").asValueMap().at("n").asInt(), 1);

  Value moved = std::move(copy);
  EXPECT_TRUE(copy.isNull());  // NOLINT(bugprone-use-after-move): moved-from is null by contract
  EXPECT_EQ(moved.asValueMap().at("inner").asValueMap().at("n").asInt(), 2);

  // Assigning a value from inside itself keeps the inner content.
  Value nested(ValueMap{{"child", Value(ValueMap{{"k", Value("v")}})}});
  nested = nested.asValueMap().at("child");
  EXPECT_EQ(nested.asValueMap().at("k").asString(), "v");
}

// Every kind assigned, copied and moved over every other kind (texts short and long, empty
// and filled containers): the content arrives whole and a moved-from value is null.
TEST(PlatformValue, AssignmentsBetweenAllKindsKeepTheContent) {
  const std::string longText(100, 'x');
  const Value samples[] = {
      Value(),
      Value(7),
      Value(1.5f),
      Value(2.5),
      Value(true),
      Value("short"),
      Value(longText),
      Value(ValueVector{}),
      Value(ValueVector{Value(longText), Value(ValueMap{{"k", Value(1)}})}),
      Value(ValueMap{}),
      Value(ValueMap{{"a", Value(longText)}, {"b", Value(ValueVector{Value(3)})}}),
      Value(ValueMapIntKey{{4, Value("four")}}),
  };
  for (const Value& from : samples) {
    for (const Value& over : samples) {
      SCOPED_TRACE(from.getDescription() + " over " + over.getDescription());
      Value copied(over);
      copied = from;
      EXPECT_EQ(copied, from);
      Value source(from);
      Value moved(over);
      moved = std::move(source);
      EXPECT_EQ(moved, from);
      EXPECT_TRUE(source.isNull());  // NOLINT(bugprone-use-after-move): moved-from is null by contract
      Value constructed(std::move(moved));
      EXPECT_EQ(constructed, from);
      EXPECT_TRUE(moved.isNull());  // NOLINT(bugprone-use-after-move)
    }
  }
  // Elements survive the moves a growing vector makes.
  ValueVector grown;
  for (int i = 0; i < 100; ++i) grown.emplace_back(longText + std::to_string(i));
  for (int i = 0; i < 100; ++i) EXPECT_EQ(grown[static_cast<size_t>(i)].asStringRef(), longText + std::to_string(i));
}

TEST(PlatformValue, EqualityNeedsTheSameKind) {
  EXPECT_EQ(Value(1), Value(1));
  EXPECT_NE(Value(1), Value(1.0));
  EXPECT_NE(Value(1), Value("1"));
  EXPECT_EQ(Value(), Value::Null);
  EXPECT_EQ(Value(ValueMapIntKey{{3, Value(true)}}), Value(ValueMapIntKey{{3, Value(true)}}));
  EXPECT_NE(Value(ValueVector{Value(1)}), Value(ValueVector{Value(1), Value(1)}));
}

}  // namespace
