#pragma once
// The string-keyed map of engine values. Its members sit in one block in insertion order, so a
// map costs one allocation and is freed in one go; a map of a few members is searched member by
// member, a larger one keeps a compact hash index (open addressing over member positions) beside
// the block. Iteration follows insertion order; equality does not depend on order.
//
// Keys often come from outside (JSON answers, other players' request data), so the index hashes
// them with SipHash under a key drawn at random once per process: nobody can pick keys that
// share a slot without it. Half the slots stay free, and an insert that still had to look at
// more than kMaxProbe slots widens the index (up to kMaxSlotsPerMember slots a member). An
// erase from a map with an index leaves a hole in the block, which iteration steps over; the
// block is closed up once holes outnumber members, so erasing every member one by one costs
// linear time in all.
//
// Unlike std::unordered_map, an insert may move every member, and an erase may move the others:
// a reference, pointer or iterator into the map is valid only until its next insert or erase
// (the iterator an erase returns excepted). Changing a key through an iterator is not allowed.
//
// Reached through engine/Value.h, which completes the value type the members hold.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Value;

class ValueMap {
  template <class Member>
  class Iter;

 public:
  using key_type = std::string;
  using mapped_type = Value;
  using value_type = std::pair<std::string, Value>;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = value_type&;
  using const_reference = const value_type&;
  // Bidirectional, in insertion order, stepping over the holes erases leave.
  using iterator = Iter<value_type>;
  using const_iterator = Iter<const value_type>;

  // Up to this many members a lookup compares keys one by one; past it the index is kept.
  static constexpr size_type kLinearMax = 8;
  // An insert that looks at more slots than this widens the index, as long as it stays within
  // kMaxSlotsPerMember slots a member: with a keyed hash and half the slots free, random keys
  // reach it about once in 10^11 inserts, so it is there for whatever slips past the key.
  static constexpr size_type kMaxProbe = 128;
  static constexpr size_type kMaxSlotsPerMember = 16;

  ValueMap() noexcept;
  // A repeated key keeps its first value, as in std::unordered_map.
  ValueMap(std::initializer_list<value_type> members);
  ValueMap(const ValueMap& other);
  ValueMap(ValueMap&& other) noexcept;
  ~ValueMap();
  ValueMap& operator=(const ValueMap& other);
  ValueMap& operator=(ValueMap&& other) noexcept;

  iterator begin() noexcept;
  iterator end() noexcept;
  const_iterator begin() const noexcept;
  const_iterator end() const noexcept;
  const_iterator cbegin() const noexcept;
  const_iterator cend() const noexcept;

  bool empty() const noexcept;
  size_type size() const noexcept;
  void clear() noexcept;
  void reserve(size_type count);
  void swap(ValueMap& other) noexcept;

  iterator find(std::string_view key);
  const_iterator find(std::string_view key) const;
  size_type count(std::string_view key) const { return contains(key) ? 1 : 0; }
  bool contains(std::string_view key) const { return position(key) != npos; }
  // Throws std::out_of_range for a missing key.
  Value& at(std::string_view key);
  const Value& at(std::string_view key) const;
  // Adds a null value for a missing key.
  Value& operator[](const std::string& key);
  Value& operator[](std::string&& key);

  // The insert family leaves an existing member as it is and says so in the bool.
  std::pair<iterator, bool> insert(const value_type& member);
  std::pair<iterator, bool> insert(value_type&& member);
  // The templates are defined at the end of engine/Value.h, where the value type is complete
  // (a compiler may look into the member type as soon as it reads a body).
  template <class InputIt>
  void insert(InputIt first, InputIt last);
  template <class... Args>
  std::pair<iterator, bool> emplace(Args&&... args);
  template <class K, class... Args>
  std::pair<iterator, bool> try_emplace(K&& key, Args&&... args);
  template <class K, class V>
  std::pair<iterator, bool> insert_or_assign(K&& key, V&& value);
  // Moves the members of [first, last) in, as insert_or_assign would one by one in order, but
  // without a search per member when the keys are distinct (the usual case). The range must
  // not lie in this map.
  void moveInOrAssign(value_type* first, value_type* last);
  // The same for a whole block, which is left empty. An empty map takes the block itself as
  // its own: no member is moved.
  void moveInOrAssign(std::vector<value_type>&& block);

  // The others keep their order; the iterator form returns the member that followed the
  // erased one.
  size_type erase(std::string_view key);
  iterator erase(const_iterator position);

  // Same keys with equal values, in any order.
  bool operator==(const ValueMap& other) const;
  bool operator!=(const ValueMap& other) const { return !(*this == other); }

  // For tests and benchmarks, how well the index spreads the keys: its slots (0 while the map
  // has none), the slots that finding every member once looks at in all (without an index, the
  // keys compared), and the most that one member's search looks at.
  struct IndexShape {
    size_type slots = 0;
    size_type probes = 0;
    size_type longest = 0;
  };
  IndexShape indexShape() const noexcept;
  // The hash the index files a key under (keyed once per process).
  static uint32_t indexHash(std::string_view key);

 private:
  struct Slot;

  // Defined in engine/Value.h: a hole is a member whose value has the hole mark, and the first
  // and last hole of a run hold the run's length in their key.
  static bool isHole(const value_type& member) noexcept;
  static size_type runOf(const value_type& hole) noexcept;
  static void markHole(value_type& member, size_type run);

  iterator iterAt(size_type position) noexcept;
  const_iterator iterAt(size_type position) const noexcept;
  size_type holes() const noexcept;
  // Closes up the block, keeping the index's slots (with their new positions); returns where
  // the member at `follow` (or the end) is now.
  size_type closeHoles(size_type follow);

  // With `hash`, the key's hash from the search just before (saves hashing it twice).
  iterator append(std::string&& key, Value&& value, const uint32_t* hash = nullptr);
  // Position of the member with this key (with its hash, once the index exists, kept in
  // `hash` when given), or npos.
  size_type position(std::string_view key, uint32_t* hash = nullptr) const;
  // After members [from, size) were added without a search: indexes them and repairs
  // repeated keys.
  void adopt(size_type from);
  // An empty index with room for `count` members (and at least `slots` slots), in place of
  // the old one.
  void newIndex(size_type count, size_type slots = 0);
  // Closes up the block and indexes every member anew.
  void rebuildIndex(size_type slots = 0);
  // Enters member `at`; returns the position of an earlier member with the same key, or npos.
  // Adds the slots it looked at to `probed`.
  size_type indexMember(size_type at, size_type& probed, const uint32_t* hash = nullptr);
  // After an insert that probed far: a larger index, within a bound on its size.
  void widenIndex();
  // Takes member `at` out of the index; frees one slot of it.
  void unindex(size_type at) noexcept;
  void freeSlot(size_t slot) noexcept;
  // Turns member `at`, already out of the index, into a hole (or drops it with the holes
  // before it at the block's end); returns where the member that followed it is now.
  size_type leaveHole(size_type at);
  void dropIndex() noexcept;

  static constexpr size_type npos = static_cast<size_type>(-1);

  // Members in insertion order; with an index, erased ones stay as holes until closed up.
  // The last member of the block is never a hole.
  std::vector<value_type> _members;
  // Null while the map is small (reserve may make one early; erases leave it). Once there it
  // covers every member. The first slot holds the slot count (a power of two) and the number
  // of holes; the slots after it hold a member's position plus one (zero when free) and 32 bits
  // of its key's hash.
  Slot* _index = nullptr;
};

// A position in the block and the block's end, so that a step can go over a run of holes at
// once (its length is in its first and last hole).
template <class Member>
class ValueMap::Iter {
 public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = ValueMap::value_type;
  using difference_type = std::ptrdiff_t;
  using pointer = Member*;
  using reference = Member&;

  Iter() noexcept = default;
  // iterator to const_iterator
  template <class Other, class = std::enable_if_t<std::is_const_v<Member> && !std::is_const_v<Other>>>
  Iter(const Iter<Other>& other) noexcept : _at(other._at), _end(other._end) {}

  reference operator*() const noexcept { return *_at; }
  pointer operator->() const noexcept { return _at; }
  Iter& operator++() noexcept;
  Iter operator++(int) noexcept {
    Iter before = *this;
    ++*this;
    return before;
  }
  Iter& operator--() noexcept;
  Iter operator--(int) noexcept {
    Iter before = *this;
    --*this;
    return before;
  }
  template <class Other>
  bool operator==(const Iter<Other>& other) const noexcept {
    return _at == other._at;
  }
  template <class Other>
  bool operator!=(const Iter<Other>& other) const noexcept {
    return _at != other._at;
  }

 private:
  friend class ValueMap;
  template <class>
  friend class Iter;
  Iter(Member* at, Member* end) noexcept : _at(at), _end(end) {}

  Member* _at = nullptr;
  Member* _end = nullptr;
};

inline ValueMap::const_iterator ValueMap::cbegin() const noexcept { return begin(); }
inline ValueMap::const_iterator ValueMap::cend() const noexcept { return end(); }

inline void swap(ValueMap& a, ValueMap& b) noexcept { a.swap(b); }

}  // namespace engine
