#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Value.h"

using engine::Value;
using engine::ValueMap;

namespace {

std::string key(int i) { return "k" + std::to_string(i); }

// Keys k0.. in order, each holding its number.
ValueMap numbered(int count) {
  ValueMap map;
  for (int i = 0; i < count; ++i) map[key(i)] = Value(i);
  return map;
}

// Every key k0..k<count-1> except the skipped ones is found with its number, in order, and
// nothing else is there.
void expectNumbered(const ValueMap& map, int count, const std::vector<int>& skipped = {}) {
  std::vector<int> expected;
  for (int i = 0; i < count; ++i) {
    if (std::find(skipped.begin(), skipped.end(), i) == skipped.end()) expected.push_back(i);
  }
  ASSERT_EQ(map.size(), expected.size());
  size_t at = 0;
  for (const auto& member : map) {
    EXPECT_EQ(member.first, key(expected[at]));
    EXPECT_EQ(member.second.asInt(), expected[at]);
    ++at;
  }
  for (int i : expected) {
    auto found = map.find(key(i));
    ASSERT_NE(found, map.end()) << key(i);
    EXPECT_EQ(found->second.asInt(), i);
  }
  for (int i : skipped) EXPECT_EQ(map.count(key(i)), 0u) << key(i);
  EXPECT_EQ(map.find("missing"), map.end());
  EXPECT_EQ(map.find(""), map.end());
}

// Sizes on both sides of the switch from comparing keys one by one to the hash index.
const int kSizes[] = {0, 1, 7, 8, 9, 16, 17, 100};

TEST(PlatformValueMap, FindsEveryMemberOnBothSidesOfTheIndex) {
  for (int n : kSizes) {
    SCOPED_TRACE(n);
    ValueMap map = numbered(n);
    expectNumbered(map, n);
    const ValueMap& view = map;
    EXPECT_THROW(view.at("missing"), std::out_of_range);
    // operator[] on a present key changes nothing; on a missing one adds a null at the end.
    if (n > 0) {
      EXPECT_EQ(view.at(key(n - 1)).asInt(), n - 1);
      EXPECT_EQ(map[key(n - 1)].asInt(), n - 1);
    }
    EXPECT_TRUE(map["new"].isNull());
    EXPECT_EQ(map.size(), static_cast<size_t>(n) + 1);
    EXPECT_EQ((map.end() - 1)->first, "new");
    // Keys that differ only in their last letter or their length stay apart.
    map["k1x"] = Value(-1);
    map["k"] = Value(-2);
    if (n > 1) {
      EXPECT_EQ(map.at("k1").asInt(), 1);
    }
    EXPECT_EQ(map.at("k1x").asInt(), -1);
    EXPECT_EQ(map.at("k").asInt(), -2);
  }
}

TEST(PlatformValueMap, EraseKeepsTheOthersInOrder) {
  for (int n : {3, 8, 9, 40, 1000}) {
    SCOPED_TRACE(n);
    ValueMap map = numbered(n);
    // First, last and every third in between, by key and by position.
    std::vector<int> gone{0, n - 1};
    EXPECT_EQ(map.erase(key(0)), 1u);
    auto afterLast = map.erase(map.find(key(n - 1)));
    EXPECT_EQ(afterLast, map.end());
    for (int i = 1; i < n - 1; i += 3) {
      if (i % 2 == 0) {
        EXPECT_EQ(map.erase(key(i)), 1u);
      } else {
        auto next = map.erase(map.find(key(i)));
        if (i + 1 < n - 1) {
          ASSERT_NE(next, map.end());
          EXPECT_EQ(next->first, key(i + 1));
        } else {
          EXPECT_EQ(next, map.end());
        }
      }
      gone.push_back(i);
    }
    EXPECT_EQ(map.erase("missing"), 0u);
    expectNumbered(map, n, gone);
    // Erased keys come back at the end.
    map[key(0)] = Value(0);
    EXPECT_EQ((map.end() - 1)->first, key(0));
    EXPECT_EQ(map.at(key(0)).asInt(), 0);
  }
  ValueMap map = numbered(20);
  for (auto it = map.begin(); it != map.end();) it = it->second.asInt() % 2 == 0 ? map.erase(it) : it + 1;
  expectNumbered(map, 20, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18});
}

// A map that had its index (grown past the switch, or reserved for many) and holds few
// members now still finds whatever is added, one by one or all at once.
TEST(PlatformValueMap, AMapBackToAFewMembersFindsWhatIsAdded) {
  struct Case {
    int grown;     // members before the erases
    int reserved;  // room asked for first
  };
  for (const Case c : {Case{20, 0}, Case{9, 0}, Case{2, 50}}) {
    SCOPED_TRACE(c.grown);
    ValueMap map;
    map.reserve(static_cast<size_t>(c.reserved));
    for (int i = 0; i < c.grown; ++i) map[key(i)] = Value(i);
    std::vector<int> gone;
    for (int i = 2; i < c.grown; ++i) {
      map.erase(key(i));
      gone.push_back(i);
    }
    std::vector<ValueMap::value_type> added{{key(c.grown), Value(c.grown)}, {key(c.grown + 1), Value(c.grown + 1)}};
    map.moveInOrAssign(added.data(), added.data() + added.size());
    map[key(c.grown + 2)] = Value(c.grown + 2);
    expectNumbered(map, c.grown + 3, gone);
  }
}

TEST(PlatformValueMap, ARepeatedKeyKeepsOneMemberInItsFirstPlace) {
  for (int n : {2, 8, 9, 50}) {
    SCOPED_TRACE(n);
    ValueMap map = numbered(n);
    auto assigned = map.insert_or_assign(key(1), Value("last"));
    EXPECT_FALSE(assigned.second);
    EXPECT_EQ(assigned.first, map.begin() + 1);
    // The insert family leaves the member alone.
    EXPECT_FALSE(map.insert({key(1), Value("inserted")}).second);
    EXPECT_FALSE(map.emplace(key(1), Value("emplaced")).second);
    EXPECT_FALSE(map.try_emplace(key(1), "tried").second);
    EXPECT_EQ(map.size(), static_cast<size_t>(n));
    EXPECT_EQ(map.at(key(1)).asString(), "last");
    EXPECT_TRUE(map.try_emplace("fresh", 5).second);
    EXPECT_EQ(map.at("fresh").asInt(), 5);
  }
}

// Members handed over in one go: repeated keys (also against members already there) keep
// their first place and their last value, as one insert_or_assign after another would.
TEST(PlatformValueMap, MembersMovedInAtOnceKeepTheLastOfARepeatedKey) {
  struct Case {
    int existing;            // members k0.. already in the map
    std::vector<int> added;  // keys k<i> added with the value 100 + their place in the list
  };
  const Case cases[] = {
      {0, {}},
      {0, {0, 1, 2}},
      {0, {0, 1, 0}},
      {2, {1, 2, 3}},
      {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 11}},
      {10, {9, 10, 11}},
      {5, {5, 6, 7, 8, 9, 0}},
  };
  for (const Case& c : cases) {
    ValueMap expected = numbered(c.existing);
    ValueMap moved = numbered(c.existing);
    std::vector<ValueMap::value_type> members;
    for (size_t i = 0; i < c.added.size(); ++i) {
      expected.insert_or_assign(key(c.added[i]), Value(100 + static_cast<int>(i)));
      members.emplace_back(key(c.added[i]), Value(100 + static_cast<int>(i)));
    }
    moved.moveInOrAssign(members.data(), members.data() + members.size());
    ASSERT_EQ(moved.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(moved.begin()[i].first, expected.begin()[i].first);
      EXPECT_EQ(moved.begin()[i].second, expected.begin()[i].second);
    }
    for (const auto& m : expected) EXPECT_EQ(moved.at(m.first), m.second) << m.first;
  }
}

TEST(PlatformValueMap, EqualityIgnoresOrder) {
  for (int n : {1, 5, 9, 30}) {
    SCOPED_TRACE(n);
    const ValueMap forward = numbered(n);
    ValueMap backward;
    for (int i = n - 1; i >= 0; --i) backward[key(i)] = Value(i);
    EXPECT_EQ(forward, backward);
    ValueMap otherValue = backward;
    otherValue[key(0)] = Value("0");  // same text, other kind
    EXPECT_NE(forward, otherValue);
    ValueMap otherKey = backward;
    otherKey.erase(key(0));
    otherKey["x"] = Value(0);
    EXPECT_NE(forward, otherKey);
    ValueMap bigger = backward;
    bigger["x"];
    EXPECT_NE(forward, bigger);
    EXPECT_NE(bigger, forward);
    EXPECT_EQ(Value(forward), Value(backward));
  }
}

TEST(PlatformValueMap, CopiesAreIndependentAndMovesLeaveAnEmptyMap) {
  for (int n : {4, 20}) {
    SCOPED_TRACE(n);
    ValueMap original = numbered(n);
    ValueMap copy = original;
    copy[key(0)] = Value("changed");
    copy["extra"] = Value(1);
    expectNumbered(original, n);
    EXPECT_EQ(copy.at("extra").asInt(), 1);

    ValueMap moved = std::move(copy);
    EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from map is empty and usable
    copy["again"] = Value(2);
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_EQ(moved.at(key(0)).asString(), "changed");

    ValueMap assigned;
    assigned = original;
    assigned = assigned;  // NOLINT: self-assignment keeps the members
    expectNumbered(assigned, n);
    assigned.swap(moved);
    EXPECT_EQ(assigned.at("extra").asInt(), 1);
    expectNumbered(moved, n);
    moved.clear();
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(moved.find(key(1)), moved.end());
  }
  // A map replaced by a map that one of its own members holds.
  ValueMap outer = numbered(12);
  outer["inner"] = Value(numbered(3));
  outer = std::move(outer["inner"].asValueMap());
  expectNumbered(outer, 3);
  Value holder(numbered(12));
  holder = holder.asValueMap().at(key(5));
  EXPECT_EQ(holder.asInt(), 5);
}

TEST(PlatformValueMap, ALargeMapIsFoundWhole) {
  const int n = 10000;
  ValueMap map;
  map.reserve(n / 2);  // grows past what was reserved
  for (int i = 0; i < n; ++i) EXPECT_TRUE(map.emplace(key(i), Value(i)).second);
  expectNumbered(map, n);
  const ValueMap copy = map;
  expectNumbered(copy, n);
}

}  // namespace
