#pragma once
// The engine's generic value: null, integer, float, double, boolean, text, vector,
// string-keyed map or integer-keyed map. Values are plain data (deep copies), not shared.
// Conversions between kinds never fail: a text "12" reads as 12, a number as its text,
// "0", "false" and "" as false; a container read as another kind gives 0, false or "".

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ValueMap.h"

namespace engine {

class Value;

using ValueVector = std::vector<Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

class Value {
 public:
  // Kind numbers are stable (they appear in log lines): NONE is 0, INTEGER 1, and so on.
  enum class Type { NONE = 0, INTEGER, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP, INT_KEY_MAP };

  // The one shared null value; only ever read.
  static const Value Null;

  Value();
  explicit Value(int v);
  explicit Value(float v);
  explicit Value(double v);
  explicit Value(bool v);
  explicit Value(const char* v);  // nullptr gives the empty text
  explicit Value(const std::string& v);
  explicit Value(std::string&& v);
  explicit Value(const ValueVector& v);
  explicit Value(ValueVector&& v);
  explicit Value(const ValueMap& v);
  explicit Value(ValueMap&& v);
  explicit Value(const ValueMapIntKey& v);
  explicit Value(ValueMapIntKey&& v);

  Value(const Value& other);
  // The moves and the assignments into a value that owns nothing are inline: a tree is built
  // and moved member by member, and most of its values are numbers, booleans or nulls.
  Value(Value&& other) noexcept {
    if (other._type < Type::STRING) {
      takeScalar(other);
    } else {
      moveFrom(other);
    }
  }
  // Inline, so that a number, a boolean or a null (most of a large tree, and every member a
  // move left behind) costs no call.
  ~Value() {
    if (_type >= Type::STRING) release();
  }

  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept {
    if (_type < Type::STRING && other._type < Type::STRING) {
      if (this != &other) takeScalar(other);
      return *this;
    }
    return moveAssign(other);
  }
  Value& operator=(int v) { return setScalar(Type::INTEGER, [&] { _field.intVal = v; }); }
  Value& operator=(float v) { return setScalar(Type::FLOAT, [&] { _field.floatVal = v; }); }
  Value& operator=(double v) { return setScalar(Type::DOUBLE, [&] { _field.doubleVal = v; }); }
  Value& operator=(bool v) { return setScalar(Type::BOOLEAN, [&] { _field.boolVal = v; }); }
  Value& operator=(const char* v);
  Value& operator=(const std::string& v);
  // Nothing owned here: `v` cannot live inside this value.
  Value& operator=(std::string&& v) {
    if (_type >= Type::STRING) return *this = Value(std::move(v));
    new (&_field.strVal) std::string(std::move(v));
    _type = Type::STRING;
    return *this;
  }
  Value& operator=(const ValueVector& v);
  Value& operator=(ValueVector&& v) {
    if (_type >= Type::STRING) return *this = Value(std::move(v));
    new (&_field.vectorVal) ValueVector(std::move(v));
    _type = Type::VECTOR;
    return *this;
  }
  Value& operator=(const ValueMap& v);
  Value& operator=(ValueMap&& v) {
    if (_type >= Type::STRING) return *this = Value(std::move(v));
    new (&_field.mapVal) ValueMap(std::move(v));
    _type = Type::MAP;
    return *this;
  }
  Value& operator=(const ValueMapIntKey& v);
  Value& operator=(ValueMapIntKey&& v);

  // Same kind and same content (containers compared element by element).
  bool operator==(const Value& other) const;
  bool operator!=(const Value& other) const { return !(*this == other); }

  Type getType() const { return _type; }
  bool isNull() const { return _type == Type::NONE; }
  // Becomes the null value.
  void clear();

  // Numbers from text are parsed as decimal (leading blanks and a sign allowed; "12abc" is 12,
  // "abc" is 0); out-of-range numbers are clamped to the int range.
  int asInt() const;
  float asFloat() const;
  double asDouble() const;
  // Null, 0, 0.0, "", "0", "false" and containers are false; everything else is true.
  bool asBool() const;
  // Integer: decimal; float: fixed with 7 digits after the point ("1.5000000");
  // double: fixed with 16 digits; boolean: "true"/"false"; null and containers: "".
  std::string asString() const;
  // The text of a STRING value without a copy; the empty text for every other kind (use
  // asString() for a number's text). Valid while this value holds that text.
  const std::string& asStringRef() const;

  // A value of another kind gives a reference to an empty container. The const forms return
  // a shared empty container; the non-const forms return a per-thread scratch container that
  // is emptied on every such call, so writes into it are discarded and never change this value.
  // A container lives inside its value: the reference is valid only while the value stays
  // where it is (an insert into the map or vector that holds the value may move it).
  const ValueVector& asValueVector() const;
  ValueVector& asValueVector();
  const ValueMap& asValueMap() const;
  ValueMap& asValueMap();
  const ValueMapIntKey& asIntKeyMap() const;
  ValueMapIntKey& asIntKeyMap();

  // A readable multi-line dump of the value (for debugging output only).
  std::string getDescription() const;

 private:
  friend class ValueMap;
  // The mark of an erased member's place in a map's block (never a value anyone sees). Below
  // STRING, so that nothing is released for it.
  static constexpr Type kHole = static_cast<Type>(-1);

  void reset();
  // The move and the assignment of a value that owns something (a text or a container).
  Value& moveAssign(Value& other) noexcept;
  // From a value that owns nothing (below STRING, the hole mark included), which is left null.
  void takeScalar(Value& other) noexcept {
    switch (other._type) {
      case Type::INTEGER: _field.intVal = other._field.intVal; break;
      case Type::FLOAT: _field.floatVal = other._field.floatVal; break;
      case Type::DOUBLE: _field.doubleVal = other._field.doubleVal; break;
      case Type::BOOLEAN: _field.boolVal = other._field.boolVal; break;
      default: _field.intVal = 0; break;
    }
    _type = other._type;
    other._type = Type::NONE;
    other._field.intVal = 0;
  }
  template <typename Set>
  Value& setScalar(Type type, Set&& set) {
    if (_type >= Type::STRING) release();
    set();
    _type = type;
    return *this;
  }
  // Frees what a text or container holds; leaves the kind as it is.
  void release() noexcept;
  void copyFrom(const Value& other);
  void moveFrom(Value& other) noexcept;

  Type _type = Type::NONE;
  // Texts, vectors and string-keyed maps live inside the value itself: no separate heap block
  // for the object, and a short text needs no allocation at all. Integer-keyed maps stay behind
  // a pointer; the value (and so every map member) stays at 40 bytes. The active member
  // follows _type.
  union Field {
    Field() : intVal(0) {}
    ~Field() {}
    int intVal;
    float floatVal;
    double doubleVal;
    bool boolVal;
    std::string strVal;
    ValueVector vectorVal;
    ValueMap mapVal;
    ValueMapIntKey* intKeyMapVal;
  } _field;
};

// [SECTION] ValueMap's templates, which need the complete value type

template <class InputIt>
void ValueMap::insert(InputIt first, InputIt last) {
  for (; first != last; ++first) try_emplace(first->first, first->second);
}

template <class... Args>
std::pair<ValueMap::iterator, bool> ValueMap::emplace(Args&&... args) {
  return insert(value_type(std::forward<Args>(args)...));
}

template <class K, class... Args>
std::pair<ValueMap::iterator, bool> ValueMap::try_emplace(K&& key, Args&&... args) {
  iterator found = find(key);
  if (found != end()) return {found, false};
  return {append(std::string(std::forward<K>(key)), Value(std::forward<Args>(args)...)), true};
}

template <class K, class V>
std::pair<ValueMap::iterator, bool> ValueMap::insert_or_assign(K&& key, V&& value) {
  iterator found = find(key);
  if (found != end()) {
    found->second = std::forward<V>(value);
    return {found, false};
  }
  return {append(std::string(std::forward<K>(key)), Value(std::forward<V>(value))), true};
}

inline bool ValueMap::isHole(const value_type& member) noexcept { return member.second._type == Value::kHole; }

inline ValueMap::size_type ValueMap::runOf(const value_type& hole) noexcept {
  uint32_t run = 0;
  if (hole.first.size() == sizeof run) std::memcpy(&run, hole.first.data(), sizeof run);
  return run;
}

inline void ValueMap::markHole(value_type& member, size_type run) {
  member.second = Value();
  member.second._type = Value::kHole;
  const auto length = static_cast<uint32_t>(run);
  // Four bytes fit in every std::string's own buffer; the key's heap block, if any, goes now.
  std::string(reinterpret_cast<const char*>(&length), sizeof length).swap(member.first);
}

template <class Member>
ValueMap::Iter<Member>& ValueMap::Iter<Member>::operator++() noexcept {
  ++_at;
  if (_at != _end && isHole(*_at)) _at += runOf(*_at);
  return *this;
}

template <class Member>
ValueMap::Iter<Member>& ValueMap::Iter<Member>::operator--() noexcept {
  --_at;
  if (isHole(*_at)) _at -= runOf(*_at);
  return *this;
}

}  // namespace engine
