#pragma once
// The string-keyed map of engine values. Its members sit in one block in insertion order, so a
// map costs one allocation and is freed in one go; a map of a few members is searched member by
// member, a larger one keeps a compact hash index (open addressing over member positions) beside
// the block. Iteration follows insertion order; equality does not depend on order.
//
// Unlike std::unordered_map, an insert may move every member and an erase shifts the members
// after it: a reference, pointer or iterator into the map is valid only until its next insert
// or erase. Changing a key through an iterator is not allowed.
//
// Reached through engine/Value.h, which completes the value type the members hold.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Value;

class ValueMap {
 public:
  using key_type = std::string;
  using mapped_type = Value;
  using value_type = std::pair<std::string, Value>;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = value_type&;
  using const_reference = const value_type&;
  using iterator = value_type*;
  using const_iterator = const value_type*;

  // Up to this many members a lookup compares keys one by one; past it the index is kept.
  static constexpr size_type kLinearMax = 8;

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
  const_iterator cbegin() const noexcept { return begin(); }
  const_iterator cend() const noexcept { return end(); }

  bool empty() const noexcept;
  size_type size() const noexcept;
  void clear() noexcept;
  void reserve(size_type count);
  void swap(ValueMap& other) noexcept;

  iterator find(std::string_view key);
  const_iterator find(std::string_view key) const;
  size_type count(std::string_view key) const { return find(key) != end() ? 1 : 0; }
  bool contains(std::string_view key) const { return find(key) != end(); }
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
  void moveInOrAssign(iterator first, iterator last);

  // Both shift the later members down one place; the iterator form returns the position of
  // the member that followed the erased one.
  size_type erase(std::string_view key);
  iterator erase(const_iterator position);

  // Same keys with equal values, in any order.
  bool operator==(const ValueMap& other) const;
  bool operator!=(const ValueMap& other) const { return !(*this == other); }

 private:
  struct Slot;

  iterator append(std::string&& key, Value&& value);
  // Position of the member with this key (with its hash, once the index exists), or npos.
  size_type position(std::string_view key) const;
  // After members [from, size) were added without a search: indexes them and repairs
  // repeated keys.
  void adopt(size_type from);
  // An empty index with room for `count` members, in place of the old one.
  void newIndex(size_type count);
  void rebuildIndex();
  // Enters member `at`; returns the position of an earlier member with the same key, or npos.
  size_type indexMember(size_type at);
  void dropIndex() noexcept;

  static constexpr size_type npos = static_cast<size_type>(-1);

  std::vector<value_type> _members;
  // Null while the map is small (reserve may make one early; erases leave it). Once there it
  // covers every member. The first slot holds the slot count (a power of two); the
  // slots after it hold a member's position plus one (zero when free) and its key's hash.
  Slot* _index = nullptr;
};

inline void swap(ValueMap& a, ValueMap& b) noexcept { a.swap(b); }

}  // namespace engine
