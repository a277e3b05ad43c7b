/*
 * Wraps one engine value and passes reads and writes by key path to the shared getter and setter
 * helpers, so the path rules live there. The factories fill a new object and then hand it to the
 * autorelease pool, so a caller that keeps one must retain it. Two helpers turn text lists into
 * value vectors and back.
 */
#include "social/facebook/GraphObject.h"

#include <utility>

#include "social/facebook/GraphObject_internal.h"

namespace social {
namespace facebook {

namespace detail {

engine::Value textVector(const std::vector<std::string>& items) {
  engine::ValueVector vector;
  vector.reserve(items.size());
  for (const std::string& item : items) vector.emplace_back(item);
  return engine::Value(std::move(vector));
}

// Gives one text per element, in order, with each element converted by asString(); a value that is
// no vector gives an empty list.
std::vector<std::string> textsOf(const engine::Value& value) {
  std::vector<std::string> texts;
  if (value.getType() != engine::Value::Type::VECTOR) return texts;
  for (const engine::Value& element : value.asValueVector()) texts.push_back(element.asString());
  return texts;
}

}  // namespace detail

using utils::ValueGetter;
using utils::ValueSetter;

GraphObject* GraphObject::create(const engine::Value& value) {
  GraphObject* object = new GraphObject();
  object->init(value);
  object->autorelease();
  return object;
}

GraphObject* GraphObject::createForPost() {
  GraphObject* object = new GraphObject();
  object->set("fbsdk:create_object", 1);
  object->autorelease();
  return object;
}

// Starts as a map, not null, so keys can be set without init(), as createForPost() does.
GraphObject::GraphObject() : _value(engine::ValueMap()) {}

GraphObject::~GraphObject() = default;

bool GraphObject::init(const engine::Value& value) {
  _value = value;
  return true;
}

bool GraphObject::hasProperty(const std::string& keyPath) const { return !get(keyPath).isNull(); }

// Returns a reference, not a copy; take a copy before a set() or clear() if the value is needed
// afterwards.
const engine::Value& GraphObject::get(const std::string& keyPath) const { return ValueGetter::get(_value, keyPath); }

bool GraphObject::getBool(const std::string& keyPath) const { return ValueGetter::getBool(_value, keyPath); }

int GraphObject::getInt(const std::string& keyPath) const { return ValueGetter::getInt(_value, keyPath); }

int GraphObject::getLong(const std::string& keyPath) const { return ValueGetter::getLong(_value, keyPath); }

float GraphObject::getFloat(const std::string& keyPath) const { return ValueGetter::getFloat(_value, keyPath); }

double GraphObject::getDouble(const std::string& keyPath) const { return ValueGetter::getDouble(_value, keyPath); }

std::string GraphObject::getString(const std::string& keyPath) const {
  return ValueGetter::getString(_value, keyPath);
}

void GraphObject::set(const std::string& keyPath, int value) { ValueSetter::set(_value, keyPath, value); }

void GraphObject::set(const std::string& keyPath, bool value) { ValueSetter::set(_value, keyPath, value); }

void GraphObject::set(const std::string& keyPath, long value) { ValueSetter::set(_value, keyPath, value); }

void GraphObject::set(const std::string& keyPath, const std::string& value) {
  ValueSetter::set(_value, keyPath, value);
}

// Needed for string literals: without this overload a const char* would convert to bool in
// preference to std::string, and set("name", "x") would store true.
void GraphObject::set(const std::string& keyPath, const char* value) { ValueSetter::set(_value, keyPath, value); }

void GraphObject::set(const std::string& keyPath, const engine::Value& value) {
  ValueSetter::set(_value, keyPath, value);
}

void GraphObject::clear(const std::string& keyPath) { ValueSetter::clear(_value, keyPath); }

}  // namespace facebook
}  // namespace social
