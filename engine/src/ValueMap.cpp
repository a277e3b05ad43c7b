#include "engine/ValueMap.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <stdexcept>

#include <sodium.h>

#include "engine/Value.h"

namespace engine {

struct ValueMap::Slot {
  uint32_t pos;   // member position plus one; zero when the slot is free
  uint32_t hash;  // 32 bits of the key's hash
};

namespace {

// SipHash-2-4 (libsodium's short-input hash) under a key drawn once per process.
struct HashKey {
  unsigned char bytes[crypto_shorthash_KEYBYTES];
  HashKey() {
    if (sodium_init() >= 0) {
      crypto_shorthash_keygen(bytes);
    } else {
      // No usable source in libsodium: the C++ library's own.
      std::random_device source;
      for (unsigned char& b : bytes) b = static_cast<unsigned char>(source());
    }
  }
};

const unsigned char* hashKey() {
  static const HashKey key;
  return key.bytes;
}

uint32_t hashOf(std::string_view key) {
  static const unsigned char none = 0;
  unsigned char out[crypto_shorthash_BYTES];
  const auto* bytes = key.empty() ? &none : reinterpret_cast<const unsigned char*>(key.data());
  crypto_shorthash(out, bytes, key.size(), hashKey());
  uint32_t hash;
  std::memcpy(&hash, out, sizeof hash);
  return hash;
}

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

ValueMap::ValueMap(const ValueMap& other)
    : _members(other.holes() == 0 ? other._members : std::vector<value_type>()) {
  if (other.holes() != 0) {
    // The members alone, closed up, and an index of their own.
    _members.reserve(other.size());
    for (const value_type& m : other) _members.push_back(m);
    rebuildIndex();
  } else if (other._index != nullptr) {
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

ValueMap::iterator ValueMap::iterAt(size_type position) noexcept {
  value_type* block = _members.data();
  return iterator(block + position, block + _members.size());
}

ValueMap::const_iterator ValueMap::iterAt(size_type position) const noexcept {
  const value_type* block = _members.data();
  return const_iterator(block + position, block + _members.size());
}

ValueMap::iterator ValueMap::begin() noexcept {
  return iterAt(!_members.empty() && isHole(_members[0]) ? runOf(_members[0]) : 0);
}

ValueMap::iterator ValueMap::end() noexcept { return iterAt(_members.size()); }

ValueMap::const_iterator ValueMap::begin() const noexcept {
  return iterAt(!_members.empty() && isHole(_members[0]) ? runOf(_members[0]) : 0);
}

ValueMap::const_iterator ValueMap::end() const noexcept { return iterAt(_members.size()); }

ValueMap::size_type ValueMap::holes() const noexcept { return _index != nullptr ? _index[0].hash : 0; }

bool ValueMap::empty() const noexcept { return size() == 0; }
ValueMap::size_type ValueMap::size() const noexcept { return _members.size() - holes(); }

void ValueMap::clear() noexcept {
  dropIndex();
  _members.clear();
}

void ValueMap::reserve(size_type count) {
  _members.reserve(count);
  if (count > kLinearMax && (_index == nullptr || _index[0].pos < slotsFor(count))) {
    rebuildIndex(slotsFor(count));
  }
}

void ValueMap::swap(ValueMap& other) noexcept {
  _members.swap(other._members);
  std::swap(_index, other._index);
}

ValueMap::size_type ValueMap::position(std::string_view key, uint32_t* hashOut) const {
  if (_index == nullptr) {
    for (size_type i = 0; i < _members.size(); ++i) {
      if (sameKey(_members[i].first, key)) return i;
    }
    return npos;
  }
  const uint32_t hash = hashOf(key);
  if (hashOut != nullptr) *hashOut = hash;
  const size_t mask = _index[0].pos - 1;
  const Slot* slots = _index + 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    if (slots[i].pos == 0) return npos;
    if (slots[i].hash == hash && sameKey(_members[slots[i].pos - 1].first, key)) return slots[i].pos - 1;
  }
}

ValueMap::iterator ValueMap::find(std::string_view key) {
  const size_type at = position(key);
  return at == npos ? end() : iterAt(at);
}

ValueMap::const_iterator ValueMap::find(std::string_view key) const {
  const size_type at = position(key);
  return at == npos ? end() : iterAt(at);
}

Value& ValueMap::at(std::string_view key) {
  const size_type at = position(key);
  if (at == npos) throw std::out_of_range("ValueMap::at: no member \"" + std::string(key) + "\"");
  return _members[at].second;
}

const Value& ValueMap::at(std::string_view key) const { return const_cast<ValueMap*>(this)->at(key); }

Value& ValueMap::operator[](const std::string& key) {
  uint32_t hash = 0;
  const size_type at = position(key, &hash);
  if (at != npos) return _members[at].second;
  return append(std::string(key), Value(), _index != nullptr ? &hash : nullptr)->second;
}

Value& ValueMap::operator[](std::string&& key) {
  uint32_t hash = 0;
  const size_type at = position(key, &hash);
  if (at != npos) return _members[at].second;
  return append(std::move(key), Value(), _index != nullptr ? &hash : nullptr)->second;
}

std::pair<ValueMap::iterator, bool> ValueMap::insert(const value_type& member) {
  return try_emplace(member.first, member.second);
}

std::pair<ValueMap::iterator, bool> ValueMap::insert(value_type&& member) {
  uint32_t hash = 0;
  const size_type at = position(member.first, &hash);
  if (at != npos) return {iterAt(at), false};
  return {append(std::move(member.first), std::move(member.second), _index != nullptr ? &hash : nullptr), true};
}

ValueMap::iterator ValueMap::append(std::string&& key, Value&& value, const uint32_t* hash) {
  // An index, once there, stays complete (it may come early from reserve or stay after
  // erases); a small map without one needs none. It grows before the member comes, from its
  // own slots.
  if (_index != nullptr) {
    if ((_members.size() + 1) * 2 + 2 > _index[0].pos) rebuildIndex(slotsFor(_members.size() + 1));
    _members.emplace_back(std::move(key), std::move(value));
    size_type probed = 0;
    indexMember(_members.size() - 1, probed, hash);
    if (probed > kMaxProbe) widenIndex();
  } else {
    _members.emplace_back(std::move(key), std::move(value));
    if (_members.size() > kLinearMax) rebuildIndex();
  }
  return iterAt(_members.size() - 1);
}

void ValueMap::moveInOrAssign(value_type* first, value_type* last) {
  if (holes() != 0) rebuildIndex();
  const size_type from = _members.size();
  _members.reserve(from + static_cast<size_type>(last - first));
  for (; first != last; ++first) _members.push_back(std::move(*first));
  adopt(from);
}

void ValueMap::moveInOrAssign(std::vector<value_type>&& block) {
  if (_members.empty() && _index == nullptr) {
    _members.swap(block);
    adopt(0);
  } else {
    moveInOrAssign(block.data(), block.data() + block.size());
  }
  block.clear();
}

void ValueMap::adopt(size_type from) {
  const size_type count = _members.size();
  bool repeated = false;
  size_type probed = 0;
  size_type entered = 0;
  if (count > kLinearMax || _index != nullptr) {
    size_type i = from;
    if (_index == nullptr || count * 2 + 2 > _index[0].pos) {
      newIndex(count);
      i = 0;
    }
    for (; i < count && !repeated; ++i, ++entered) repeated = indexMember(i, probed) != npos;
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
  if (!repeated) {
    // Entered in bulk, the members are checked on the whole: widen when they averaged more
    // probes than one long run.
    if (entered > 0 && probed > kMaxProbe * entered) widenIndex();
    return;
  }
  // Rare: enter the new members one by one, so that a repeated key keeps its first place and
  // its last value.
  std::vector<value_type> added(std::make_move_iterator(_members.begin() + static_cast<difference_type>(from)),
                                std::make_move_iterator(_members.end()));
  _members.erase(_members.begin() + static_cast<difference_type>(from), _members.end());
  dropIndex();
  if (_members.size() > kLinearMax) rebuildIndex();
  for (value_type& m : added) insert_or_assign(std::move(m.first), std::move(m.second));
}

void ValueMap::newIndex(size_type count, size_type slots) {
  dropIndex();
  slots = std::max(slots, slotsFor(count));
  _index = new Slot[slots + 1]();
  _index[0].pos = static_cast<uint32_t>(slots);
}

void ValueMap::rebuildIndex(size_type slots) {
  if (holes() != 0) closeHoles(_members.size());
  if (_index == nullptr) {
    newIndex(_members.size(), slots);
    size_type probed = 0;
    for (size_type i = 0; i < _members.size(); ++i) indexMember(i, probed);
    return;
  }
  // The old slots carry each member's hash: no key is hashed again.
  Slot* old = _index;
  _index = nullptr;
  newIndex(_members.size(), slots);
  const size_t mask = _index[0].pos - 1;
  Slot* fresh = _index + 1;
  for (size_t i = 1; i <= old[0].pos; ++i) {
    if (old[i].pos == 0) continue;
    size_t at = old[i].hash & mask;
    while (fresh[at].pos != 0) at = (at + 1) & mask;
    fresh[at] = old[i];
  }
  delete[] old;
}

void ValueMap::widenIndex() {
  const size_type slots = size_type{_index[0].pos} * 2;
  if (slots <= kMaxSlotsPerMember * _members.size()) rebuildIndex(slots);
}

ValueMap::size_type ValueMap::indexMember(size_type at, size_type& probed, const uint32_t* known) {
  const std::string& key = _members[at].first;
  const uint32_t hash = known != nullptr ? *known : hashOf(key);
  const size_t mask = _index[0].pos - 1;
  Slot* slots = _index + 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    ++probed;
    if (slots[i].pos == 0) {
      slots[i] = Slot{static_cast<uint32_t>(at + 1), hash};
      return npos;
    }
    if (slots[i].hash == hash && _members[slots[i].pos - 1].first == key) return slots[i].pos - 1;
  }
}

void ValueMap::unindex(size_type at) noexcept {
  const size_t mask = _index[0].pos - 1;
  size_t slot = hashOf(_members[at].first) & mask;
  while (_index[1 + slot].pos != at + 1) slot = (slot + 1) & mask;
  freeSlot(slot);
}

void ValueMap::freeSlot(size_t hole) noexcept {
  const size_t mask = _index[0].pos - 1;
  Slot* slots = _index + 1;
  // The slot is closed by shifting the rest of its probe run back.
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

void ValueMap::dropIndex() noexcept {
  delete[] _index;
  _index = nullptr;
}

ValueMap::size_type ValueMap::closeHoles(size_type follow) {
  std::vector<uint32_t> moved(_members.size());
  size_type kept = 0;
  size_type followed = npos;
  for (size_type i = 0; i < _members.size(); ++i) {
    if (i == follow) followed = kept;
    if (isHole(_members[i])) continue;
    if (kept != i) _members[kept] = std::move(_members[i]);
    moved[i] = static_cast<uint32_t>(++kept);
  }
  if (followed == npos) followed = kept;
  _members.erase(_members.begin() + static_cast<difference_type>(kept), _members.end());
  const size_t slots = _index[0].pos;
  for (size_t i = 1; i <= slots; ++i) {
    if (_index[i].pos != 0) _index[i].pos = moved[_index[i].pos - 1];
  }
  _index[0].hash = 0;
  return followed;
}

ValueMap::size_type ValueMap::erase(std::string_view key) {
  if (_index == nullptr) {
    const size_type at = position(key);
    if (at == npos) return 0;
    _members.erase(_members.begin() + static_cast<difference_type>(at));
    return 1;
  }
  // One probe finds both the member and its slot.
  const uint32_t hash = hashOf(key);
  const size_t mask = _index[0].pos - 1;
  const Slot* slots = _index + 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    if (slots[i].pos == 0) return 0;
    if (slots[i].hash == hash && sameKey(_members[slots[i].pos - 1].first, key)) {
      const size_type at = slots[i].pos - 1;
      freeSlot(i);
      leaveHole(at);
      return 1;
    }
  }
}

ValueMap::iterator ValueMap::erase(const_iterator position) {
  const size_type at = static_cast<size_type>(position._at - _members.data());
  if (_index == nullptr) {
    // A few members: shifting them down is cheaper than keeping holes.
    _members.erase(_members.begin() + static_cast<difference_type>(at));
    return iterAt(at);
  }
  unindex(at);
  return iterAt(leaveHole(at));
}

ValueMap::size_type ValueMap::leaveHole(size_type at) {
  // The erased member joins the runs of holes on either side of it.
  size_type first = at;
  size_type last = at;
  if (at > 0 && isHole(_members[at - 1])) first = at - runOf(_members[at - 1]);
  if (at + 1 < _members.size() && isHole(_members[at + 1])) last = at + runOf(_members[at + 1]);
  uint32_t& holeCount = _index[0].hash;
  if (last + 1 == _members.size()) {
    // A run at the end goes, so that the block always ends with a member.
    holeCount -= static_cast<uint32_t>(last - first);
    _members.erase(_members.begin() + static_cast<difference_type>(first), _members.end());
    return _members.size();
  }
  const size_type run = last - first + 1;
  markHole(_members[at], run);
  markHole(_members[first], run);
  markHole(_members[last], run);
  ++holeCount;
  // Closed up once holes outnumber members: each erase pays for at most two moves.
  if (holeCount > _members.size() - holeCount) return closeHoles(last + 1);
  return last + 1;
}

ValueMap::IndexShape ValueMap::indexShape() const noexcept {
  IndexShape shape;
  if (_index == nullptr) {
    shape.probes = size() * (size() + 1) / 2;
    shape.longest = size();
    return shape;
  }
  shape.slots = _index[0].pos;
  const size_t mask = shape.slots - 1;
  for (size_t i = 0; i < shape.slots; ++i) {
    const Slot& slot = _index[1 + i];
    if (slot.pos == 0) continue;
    const size_type looked = ((i - (slot.hash & mask)) & mask) + 1;
    shape.probes += looked;
    shape.longest = std::max(shape.longest, looked);
  }
  return shape;
}

uint32_t ValueMap::indexHash(std::string_view key) { return hashOf(key); }

bool ValueMap::operator==(const ValueMap& other) const {
  if (size() != other.size()) return false;
  const_iterator theirsAt = other.begin();
  for (const value_type& mine : *this) {
    // Maps built the same way hold their members in the same order.
    const value_type* theirs = &*theirsAt;
    ++theirsAt;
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
