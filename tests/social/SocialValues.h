/*
 * Lets a test table state nested expected data as one expression, since what one builder returns
 * can be an item of Map or Vec. Called without entries, Map and Vec give an empty container, while
 * Null gives a value with no content.
 */
#pragma once
// Small builders for engine values in tests, and a printer so failures show the value.

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>

#include "engine/Value.h"

namespace engine {
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Value.
inline void PrintTo(const Value& value, std::ostream* os) {
  *os << "type " << static_cast<int>(value.getType()) << ": " << value.getDescription();
}
}  // namespace engine

namespace socialtest {

using engine::Value;

inline Value I(int v) { return Value(v); }
inline Value F(float v) { return Value(v); }
inline Value D(double v) { return Value(v); }
inline Value B(bool v) { return Value(v); }
inline Value S(const std::string& v) { return Value(v); }
inline Value Null() { return Value(); }
inline Value Map(std::initializer_list<engine::ValueMap::value_type> entries = {}) {
  return Value(engine::ValueMap(entries));
}
inline Value Vec(std::initializer_list<Value> items = {}) { return Value(engine::ValueVector(items)); }
inline Value IntMap(std::initializer_list<std::pair<const int, Value>> entries) {
  return Value(engine::ValueMapIntKey(entries));
}

}  // namespace socialtest
