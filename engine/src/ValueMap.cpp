#include "engine/ValueMap.h"

#include <cstring>
#include <iterator>
#include <stdexcept>

#include "engine/Value.h"

namespace engine {

struct ValueMap::Slot {
  uint32_t pos;   // member position plus one; zero when the slot is free
  uint32_t hash;  // low half of the key's hash
};

namespace {

uint32_t hashOf(std::string_view key) { return static_cast<uint32_t>(std::hash<std::string_view>{}(key)); }

bool sameKey(const std::string& a, std::string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), b.size()) == 0;
}

// Slots for an index of `count` members: at least twice as many, so that probe runs stay short.
size_t slotsFor(size_t count) {
  size_t slots = 16;
  while (slots < count * 2 + 2) slots *= 2;
  return slots;
}

}  // namespace

ValueMap::ValueMap() noexcept = default;

ValueMap::ValueMap(std::initializer_list<value_type> members) {
  reserve(members.size());
  for (const value_type& m : members) insert(m);
}

ValueMap::ValueMap(const ValueMap& other) : _members(other._members) {
  if (other._index != nullptr) {
    const size_t slots = other._index[0].pos + 1;
    _index = new Slot[slots];
    std::memcpy(_index, other._index, slots * sizeof(Slot));
  }
}

ValueMap::ValueMap(ValueMap&& other) noexcept : _members(std::move(other._members)), _index(other._index) {
  other._members.clear();
  other._index = nullptr;
}

ValueMap::~ValueMap() { dropIndex(); }

ValueMap& ValueMap::operator=(const ValueMap& other) {
  if (this != &other) {
    ValueMap copy(other);
    swap(copy);
  }
  return *this;
}

ValueMap& ValueMap::operator=(ValueMap&& other) noexcept {
  if (this != &other) {
    // The members go out only after the swap: other may live inside one of them.
    ValueMap taken(std::move(other));
    swap(taken);
  }
  return *this;
}

ValueMap::iterator ValueMap::begin() noexcept { return _members.data(); }
ValueMap::iterator ValueMap::end() noexcept { return _members.data() + _members.size(); }
ValueMap::const_iterator ValueMap::begin() const noexcept { return _members.data(); }
ValueMap::const_iterator ValueMap::end() const noexcept { return _members.data() + _members.size(); }

bool ValueMap::empty() const noexcept { return _members.empty(); }
ValueMap::size_type ValueMap::size() const noexcept { return _members.size(); }

void ValueMap::clear() noexcept {
  dropIndex();
  _members.clear();
}

void ValueMap::reserve(size_type count) {
  _members.reserve(count);
  if (count > kLinearMax && (_index == nullptr || _index[0].pos < slotsFor(count))) {
    newIndex(count);
    for (size_type i = 0; i < _members.size(); ++i) indexMember(i);
  }
}

void ValueMap::swap(ValueMap& other) noexcept {
  _members.swap(other._members);
  std::swap(_index, other._index);
}

ValueMap::size_type ValueMap::position(std::string_view key) const {
  if (_index == nullptr) {
    for (size_type i = 0; i < _members.size(); ++i) {
      if (sameKey(_members[i].first, key)) return i;
    }
    return npos;
  }
  const uint32_t hash = hashOf(key);
  const size_t mask = _index[0].pos - 1;
  const Slot* slots = _index + 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    if (slots[i].pos == 0) return npos;
    if (slots[i].hash == hash && sameKey(_members[slots[i].pos - 1].first, key)) return slots[i].pos - 1;
  }
}

ValueMap::iterator ValueMap::find(std::string_view key) {
  const size_type at = position(key);
  return at == npos ? end() : begin() + at;
}

ValueMap::const_iterator ValueMap::find(std::string_view key) const {
  const size_type at = position(key);
  return at == npos ? end() : begin() + at;
}

Value& ValueMap::at(std::string_view key) {
  const size_type at = position(key);
  if (at == npos) throw std::out_of_range("ValueMap::at: no member \"" + std::string(key) + "\"");
  return _members[at].second;
}

const Value& ValueMap::at(std::string_view key) const { return const_cast<ValueMap*>(this)->at(key); }

Value& ValueMap::operator[](const std::string& key) {
  const size_type at = position(key);
  if (at != npos) return _members[at].second;
  return append(std::string(key), Value())->second;
}

Value& ValueMap::operator[](std::string&& key) {
  const size_type at = position(key);
  if (at != npos) return _members[at].second;
  return append(std::move(key), Value())->second;
}

std::pair<ValueMap::iterator, bool> ValueMap::insert(const value_type& member) {
  return try_emplace(member.first, member.second);
}

std::pair<ValueMap::iterator, bool> ValueMap::insert(value_type&& member) {
  const size_type at = position(member.first);
  if (at != npos) return {begin() + at, false};
  return {append(std::move(member.first), std::move(member.second)), true};
}

ValueMap::iterator ValueMap::append(std::string&& key, Value&& value) {
  _members.emplace_back(std::move(key), std::move(value));
  const size_type last = _members.size() - 1;
  // An index, once there, stays complete (it may come early from reserve or stay after
  // erases); a small map without one needs none.
  if (_index != nullptr && _members.size() * 2 + 2 <= _index[0].pos) {
    indexMember(last);
  } else if (_index != nullptr || _members.size() > kLinearMax) {
    rebuildIndex();
  }
  return &_members[last];
}

void ValueMap::moveInOrAssign(iterator first, iterator last) {
  const size_type from = _members.size();
  _members.reserve(from + static_cast<size_type>(last - first));
  for (; first != last; ++first) _members.push_back(std::move(*first));
  adopt(from);
}

void ValueMap::adopt(size_type from) {
  const size_type count = _members.size();
  bool repeated = false;
  if (count > kLinearMax || _index != nullptr) {
    if (_index != nullptr && count * 2 + 2 <= _index[0].pos) {
      for (size_type i = from; i < count && !repeated; ++i) repeated = indexMember(i) != npos;
    } else {
      newIndex(count);
      for (size_type i = 0; i < count && !repeated; ++i) repeated = indexMember(i) != npos;
    }
  } else {
    // A cheap mark of each key (its length and last letter) points at the few members that
    // need a real comparison.
    uint64_t seen = 0;
    for (size_type i = 0; i < count && !repeated; ++i) {
      const std::string& key = _members[i].first;
      const unsigned last = key.empty() ? 0 : static_cast<unsigned char>(key.back());
      const uint64_t mark = uint64_t{1} << ((key.size() * 7 + last) & 63);
      if (i >= from && (seen & mark) != 0) {
        for (size_type j = 0; j < i && !repeated; ++j) repeated = _members[j].first == key;
      }
      seen |= mark;
    }
  }
  if (!repeated) return;
  // Rare: enter the new members one by one, so that a repeated key keeps its first place and
  // its last value.
  std::vector<value_type> added(std::make_move_iterator(_members.begin() + static_cast<difference_type>(from)),
                                std::make_move_iterator(_members.end()));
  _members.erase(_members.begin() + static_cast<difference_type>(from), _members.end());
  dropIndex();
  if (_members.size() > kLinearMax) rebuildIndex();
  for (value_type& m : added) insert_or_assign(std::move(m.first), std::move(m.second));
}

void ValueMap::newIndex(size_type count) {
  dropIndex();
  const size_t slots = slotsFor(count);
  _index = new Slot[slots + 1]();
  _index[0].pos = static_cast<uint32_t>(slots);
}

void ValueMap::rebuildIndex() {
  newIndex(_members.size());
  for (size_type i = 0; i < _members.size(); ++i) indexMember(i);
}

ValueMap::size_type ValueMap::indexMember(size_type at) {
  const std::string& key = _members[at].first;
  const uint32_t hash = hashOf(key);
  const size_t mask = _index[0].pos - 1;
  Slot* slots = _index + 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    if (slots[i].pos == 0) {
      slots[i] = Slot{static_cast<uint32_t>(at + 1), hash};
      return npos;
    }
    if (slots[i].hash == hash && _members[slots[i].pos - 1].first == key) return slots[i].pos - 1;
  }
}

void ValueMap::dropIndex() noexcept {
  delete[] _index;
  _index = nullptr;
}

ValueMap::size_type ValueMap::erase(std::string_view key) {
  const size_type at = position(key);
  if (at == npos) return 0;
  erase(begin() + at);
  return 1;
}

ValueMap::iterator ValueMap::erase(const_iterator position) {
  const size_type at = static_cast<size_type>(position - begin());
  if (_index != nullptr) {
    // Every later member moves down one place; the erased one's slot is closed by shifting
    // the rest of its probe run back.
    const size_t mask = _index[0].pos - 1;
    Slot* slots = _index + 1;
    size_t hole = mask + 1;
    for (size_t i = 0; i <= mask; ++i) {
      if (slots[i].pos == at + 1) hole = i;
      else if (slots[i].pos > at + 1) --slots[i].pos;
    }
    for (size_t next = (hole + 1) & mask; slots[next].pos != 0; next = (next + 1) & mask) {
      const size_t home = slots[next].hash & mask;
      // The slot may fill the hole unless its home lies cyclically in (hole, next].
      const bool stays = hole < next ? (home > hole && home <= next) : (home > hole || home <= next);
      if (!stays) {
        slots[hole] = slots[next];
        hole = next;
      }
    }
    slots[hole] = Slot{0, 0};
  }
  _members.erase(_members.begin() + static_cast<difference_type>(at));
  return begin() + at;
}

bool ValueMap::operator==(const ValueMap& other) const {
  if (_members.size() != other._members.size()) return false;
  for (size_type i = 0; i < _members.size(); ++i) {
    const value_type& mine = _members[i];
    // Maps built the same way hold their members in the same order.
    const value_type* theirs = &other._members[i];
    if (theirs->first != mine.first) {
      const size_type at = other.position(mine.first);
      if (at == npos) return false;
      theirs = &other._members[at];
    }
    if (theirs->second != mine.second) return false;
  }
  return true;
}

}  // namespace engine
