#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/PropertyList.h"
#include "engine/Value.h"
#include "support/CraftedKeys.h"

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
    EXPECT_EQ(std::prev(map.end())->first, "new");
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
    EXPECT_EQ(std::prev(map.end())->first, key(0));
    EXPECT_EQ(map.at(key(0)).asInt(), 0);
  }
  ValueMap map = numbered(20);
  for (auto it = map.begin(); it != map.end();) it = it->second.asInt() % 2 == 0 ? map.erase(it) : std::next(it);
  expectNumbered(map, 20, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18});
}

// The map against a plain list of the keys it should hold, in order, each holding its number:
// forward and backward iteration, lookups of the present and the erased, size, a copy.
::testing::AssertionResult holdsInOrder(const ValueMap& map, const std::vector<int>& live,
                                        const std::vector<int>& erased) {
  if (map.size() != live.size() || map.empty() != live.empty()) {
    return ::testing::AssertionFailure() << "size " << map.size() << ", expected " << live.size();
  }
  size_t at = 0;
  for (auto it = map.begin(); it != map.end(); ++it, ++at) {
    if (at >= live.size() || it->first != key(live[at]) || it->second.asInt() != live[at]) {
      return ::testing::AssertionFailure() << "forward, member " << at << " is " << it->first;
    }
  }
  if (at != live.size()) return ::testing::AssertionFailure() << "forward walk ends at " << at;
  for (auto it = map.end(); it != map.begin();) {
    --it;
    if (at == 0 || it->first != key(live[--at])) return ::testing::AssertionFailure() << "backward at " << at;
  }
  for (int i : live) {
    auto found = map.find(key(i));
    if (found == map.end() || found->second.asInt() != i) return ::testing::AssertionFailure() << key(i) << " lost";
  }
  for (int i : erased) {
    if (map.contains(key(i))) return ::testing::AssertionFailure() << key(i) << " still there";
  }
  const ValueMap copy = map;
  if (!(copy == map) || copy.size() != live.size()) return ::testing::AssertionFailure() << "copy differs";
  return ::testing::AssertionSuccess();
}

// Every member erased one by one, in several orders, by key and by position; the map is
// checked after every erase. Sizes below and above the index, and a reserved index.
TEST(PlatformValueMap, ErasingEveryMemberOneByOneKeepsTheRestInOrder) {
  enum class Order { kFront, kBack, kShuffled, kOddsThenEvens, kFromTheMiddle, kByBeginIterator };
  for (int n : {8, 9, 40, 300}) {
    for (Order order : {Order::kFront, Order::kBack, Order::kShuffled, Order::kOddsThenEvens,
                        Order::kFromTheMiddle, Order::kByBeginIterator}) {
      SCOPED_TRACE(testing::Message() << n << " members, order " << static_cast<int>(order));
      std::vector<int> sequence(static_cast<size_t>(n));
      std::iota(sequence.begin(), sequence.end(), 0);
      switch (order) {
        case Order::kBack: std::reverse(sequence.begin(), sequence.end()); break;
        case Order::kShuffled: std::shuffle(sequence.begin(), sequence.end(), std::mt19937(n)); break;
        case Order::kOddsThenEvens:
          std::stable_partition(sequence.begin(), sequence.end(), [](int i) { return i % 2 == 1; });
          break;
        case Order::kFromTheMiddle:
          std::sort(sequence.begin(), sequence.end(), [n](int a, int b) {
            return std::abs(2 * a - n) < std::abs(2 * b - n) || (std::abs(2 * a - n) == std::abs(2 * b - n) && a < b);
          });
          break;
        default: break;
      }
      ValueMap map = numbered(n);
      std::vector<int> live(sequence.size());
      std::iota(live.begin(), live.end(), 0);
      std::vector<int> erased;
      for (size_t step = 0; step < sequence.size(); ++step) {
        const int gone = sequence[step];
        if (order == Order::kByBeginIterator) {
          auto next = map.erase(map.begin());
          ASSERT_EQ(next, map.begin());
        } else if (step % 2 == 0) {
          ASSERT_EQ(map.erase(key(gone)), 1u);
        } else {
          auto next = map.erase(map.find(key(gone)));
          const auto after = std::upper_bound(live.begin(), live.end(), gone);
          if (after == live.end()) {
            ASSERT_EQ(next, map.end());
          } else {
            ASSERT_NE(next, map.end());
            ASSERT_EQ(next->first, key(*after));
          }
        }
        live.erase(std::find(live.begin(), live.end(), gone));
        erased.push_back(gone);
        ASSERT_TRUE(holdsInOrder(map, live, erased)) << "after erasing " << key(gone);
      }
      // An emptied map takes new members as a fresh one.
      map[key(0)] = Value(0);
      map[key(1)] = Value(1);
      ASSERT_TRUE(holdsInOrder(map, {0, 1}, {2}));
    }
  }
}

// Members erased from the middle of a large map, then everything that changes a map with
// holes in it: inserts past the index's room, members moved in, a reserve, equality.
TEST(PlatformValueMap, AMapWithHolesTakesNewMembersInOrder) {
  const int n = 100;
  ValueMap map = numbered(n);
  std::vector<int> live;
  std::vector<int> erased;
  for (int i = 0; i < n; ++i) {
    if (i % 3 == 1 && i < 90) {
      map.erase(key(i));
      erased.push_back(i);
    } else {
      live.push_back(i);
    }
  }
  ASSERT_TRUE(holdsInOrder(map, live, erased));
  ValueMap rebuilt;
  for (int i : live) rebuilt[key(i)] = Value(i);
  EXPECT_EQ(map, rebuilt);
  EXPECT_EQ(rebuilt, map);
  for (int i = n; i < 3 * n; ++i) {
    map[key(i)] = Value(i);
    live.push_back(i);
  }
  ASSERT_TRUE(holdsInOrder(map, live, erased));
  map.erase(key(2));
  live.erase(std::find(live.begin(), live.end(), 2));
  erased.push_back(2);
  std::vector<ValueMap::value_type> added{{key(3 * n), Value(3 * n)}, {key(3 * n + 1), Value(3 * n + 1)}};
  map.moveInOrAssign(added.data(), added.data() + added.size());
  live.push_back(3 * n);
  live.push_back(3 * n + 1);
  ASSERT_TRUE(holdsInOrder(map, live, erased));
  map.erase(key(5));
  live.erase(std::find(live.begin(), live.end(), 5));
  erased.push_back(5);
  map.reserve(10 * n);
  ASSERT_TRUE(holdsInOrder(map, live, erased));
}

// The slots that finding every member once looks at, for a map of these keys.
size_t probesOf(const std::vector<std::string>& keys) {
  ValueMap map;
  for (const std::string& k : keys) map.emplace(k, Value(1));
  return map.indexShape().probes;
}

// Keys made to collide under the unkeyed std::hash the index once used: all with one hash, or
// hashes that share their low bits. They cost what random keys of the same length cost,
// measured here beside them (with that hash, some thousand times more); then they go through
// inserts, a property list and erasing them all.
TEST(PlatformValueMap, KeysCraftedAgainstAnUnkeyedHashAreFoundAndKeptApart) {
  using testsupport::KeyKind;
  const size_t randomProbes = probesOf(testsupport::craftedKeys(KeyKind::kRandom, 4000));
  for (KeyKind kind : {KeyKind::kSameHash, KeyKind::kSharedLow}) {
    SCOPED_TRACE(testsupport::kindName(kind));
    const size_t craftedProbes = probesOf(testsupport::craftedKeys(kind, 4000, /*anyBytes=*/true));
    ASSERT_LT(craftedProbes, 2 * randomProbes) << "random keys: " << randomProbes;
    const std::vector<std::string> keys = testsupport::craftedKeys(kind, 100000, /*anyBytes=*/true);
    const uint64_t low = kind == KeyKind::kSameHash ? ~uint64_t{0} : 0x7fff;
    for (const std::string& k : keys) ASSERT_EQ(testsupport::oldHash(k) & low, testsupport::oldHash(keys[0]) & low);
    ValueMap map;
    for (size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(map.emplace(keys[i], Value(static_cast<int>(i))).second);
    ASSERT_EQ(map.size(), keys.size());
    size_t at = 0;
    for (const auto& member : map) {
      ASSERT_EQ(member.first, keys[at]);
      ASSERT_EQ(member.second.asInt(), static_cast<int>(at));
      ++at;
    }
    for (size_t i = 0; i < keys.size(); ++i) {
      ASSERT_EQ(map.at(keys[i]).asInt(), static_cast<int>(i));
      std::string near = keys[i];
      near.back() ^= 1;
      ASSERT_FALSE(map.contains(near)) << i;
    }
    // Every other one, then the rest from the back.
    for (size_t i = 0; i < keys.size(); i += 2) ASSERT_EQ(map.erase(keys[i]), 1u);
    ASSERT_EQ(map.size(), keys.size() / 2);
    ASSERT_EQ(map.begin()->first, keys[1]);
    for (size_t i = 1; i < keys.size(); i += 2) ASSERT_EQ(map.at(keys[i]).asInt(), static_cast<int>(i));
    for (size_t i = keys.size(); i > 0; i -= 2) ASSERT_EQ(map.erase(keys[i - 1]), 1u);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.begin(), map.end());

    // A property list of crafted keys in plain characters.
    const std::vector<std::string> plain = testsupport::craftedKeys(kind, 3000);
    std::string text = "<plist version=\"1.0\"><dict>";
    for (size_t i = 0; i < plain.size(); ++i) {
      text += "<key>" + plain[i] + "</key><integer>" + std::to_string(i) + "</integer>";
    }
    text += "</dict></plist>";
    bool ok = false;
    const Value loaded = engine::PropertyList::parse(text, &ok);
    ASSERT_TRUE(ok);
    const ValueMap& dict = loaded.asValueMap();
    ASSERT_EQ(dict.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(dict.at(plain[i]).asInt(), static_cast<int>(i));
  }
}

// `count` keys whose index hash has the given low bits all zero: one home slot in an index of
// up to 2^bits slots.
std::vector<std::string> keysSharingLowBits(size_t count, int bits) {
  std::vector<std::string> keys;
  const uint32_t mask = (uint32_t{1} << bits) - 1;
  for (uint64_t n = 0; keys.size() < count; ++n) {
    std::string candidate = "c" + std::to_string(n);
    if ((ValueMap::indexHash(candidate) & mask) == 0) keys.push_back(std::move(candidate));
  }
  return keys;
}

// An insert that looks at more than kMaxProbe slots widens the index, up to its bound in slots
// a member; inserts that stay below it, or random keys, leave it as it was.
TEST(PlatformValueMap, AnInsertThatProbesFarWidensTheIndexWithinItsBound) {
  const size_t lastShort = ValueMap::kMaxProbe;  // the insert that looks at this many does not widen
  const std::vector<std::string> keys = keysSharingLowBits(200, 12);
  ValueMap map;
  map.reserve(200);
  const size_t reserved = map.indexShape().slots;
  ASSERT_EQ(reserved, 512u);
  std::vector<size_t> slots;
  for (const std::string& k : keys) {
    ASSERT_TRUE(map.emplace(k, Value(static_cast<int>(slots.size()))).second);
    slots.push_back(map.indexShape().slots);
    if (slots.back() > reserved) {
      EXPECT_LE(slots.back(), ValueMap::kMaxSlotsPerMember * map.size()) << map.size();
    }
  }
  EXPECT_EQ(slots[lastShort - 1], reserved);
  EXPECT_EQ(slots[lastShort], 2 * reserved) << "the insert that probed past the bound widened";
  EXPECT_EQ(slots[lastShort + 1], 4 * reserved) << "one run still: widened again";
  EXPECT_EQ(slots.back(), 4 * reserved) << "8x would pass the bound on slots a member";
  for (size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(map.at(keys[i]).asInt(), static_cast<int>(i));

  // Moved in at once: widened when the members averaged more than kMaxProbe probes, which one
  // run from one home slot does past 2 * kMaxProbe members. Random keys moved in beside them
  // give the index's size when it is not widened.
  const std::vector<std::string> many = keysSharingLowBits(300, 12);
  for (size_t count : {200, 300}) {
    SCOPED_TRACE(count);
    std::vector<ValueMap::value_type> members;
    std::vector<ValueMap::value_type> randomMembers;
    for (size_t i = 0; i < count; ++i) {
      members.emplace_back(many[i], Value(static_cast<int>(i)));
      randomMembers.emplace_back(key(static_cast<int>(i)), Value(static_cast<int>(i)));
    }
    ValueMap moved;
    moved.moveInOrAssign(members.data(), members.data() + members.size());
    ValueMap movedRandom;
    movedRandom.moveInOrAssign(randomMembers.data(), randomMembers.data() + randomMembers.size());
    const size_t unwidened = movedRandom.indexShape().slots;
    EXPECT_EQ(moved.indexShape().slots, count > 2 * ValueMap::kMaxProbe ? 2 * unwidened : unwidened);
    for (size_t i = 0; i < count; ++i) ASSERT_EQ(moved.at(many[i]).asInt(), static_cast<int>(i));
  }

  // Random keys, one by one: the index only grows with the members.
  ValueMap plain;
  for (int i = 0; i < 5000; ++i) plain[key(i)] = Value(i);
  EXPECT_EQ(plain.indexShape().slots, 16384u);
  EXPECT_LT(plain.indexShape().longest, ValueMap::kMaxProbe);
}

// Many members moved into a map with holes, so many that its index must grow: the index covers
// the members, not the holes, and the holes stay out of the map.
TEST(PlatformValueMap, ManyMembersMovedIntoAMapWithHolesGrowTheIndex) {
  const int n = 300;
  ValueMap map = numbered(n);
  std::vector<int> live;
  std::vector<int> erased;
  for (int i = 0; i < n; ++i) {
    if (i % 30 == 5) {
      ASSERT_EQ(map.erase(key(i)), 1u);
      erased.push_back(i);
    } else {
      live.push_back(i);
    }
  }
  const size_t slotsBefore = map.indexShape().slots;
  std::vector<ValueMap::value_type> added;
  for (int i = n; i < 2 * n; ++i) {
    added.emplace_back(key(i), Value(i));
    live.push_back(i);
  }
  map.moveInOrAssign(added.data(), added.data() + added.size());
  EXPECT_GT(map.indexShape().slots, slotsBefore);
  EXPECT_EQ(map.size(), 2u * n - erased.size());
  ASSERT_TRUE(holdsInOrder(map, live, erased));
  map[key(2 * n)] = Value(2 * n);
  live.push_back(2 * n);
  ASSERT_TRUE(holdsInOrder(map, live, erased));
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
    EXPECT_EQ(assigned.first, std::next(map.begin()));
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
    for (auto m = moved.begin(), e = expected.begin(); e != expected.end(); ++m, ++e) {
      EXPECT_EQ(m->first, e->first);
      EXPECT_EQ(m->second, e->second);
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
