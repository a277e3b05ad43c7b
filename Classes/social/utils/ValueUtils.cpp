#include "social/utils/ValueUtils.h"

#include <climits>
#include <cstdint>
#include <utility>

#include "engine/Log.h"
#include "social/utils/Assert_internal.h"
#include "social/utils/StringUtils.h"

namespace social {
namespace utils {

namespace {

const char kUnit[] = "ValueUtils";
const char kSeparator[] = "/";

// The getter's walk, shared by the read-only lookup and by clear, which needs the parent
// it finds writable. Returns nullptr where the getter answers with the null value.
template <typename V>
V* walk(V& start, std::vector<std::string>::const_iterator begin, std::vector<std::string>::const_iterator end) {
  V* current = &start;
  for (auto it = begin; it != end; ++it) {
    if (current->getType() != engine::Value::Type::MAP) {
      engine::log("type = %d", static_cast<int>(current->getType()));
      detail::logAssert(("Fix me " + *it).c_str(), kUnit, "get", __LINE__);
      return nullptr;
    }
    if (it->empty()) detail::logAssert("Fix me - empty key is not allowed", kUnit, "get", __LINE__);
    auto& map = current->asValueMap();
    auto found = map.find(*it);
    if (found == map.end()) return nullptr;
    current = &found->second;
  }
  return current;
}

// Takes the new value by value: it may be a reference into the very structure being changed.
void store(engine::Value& value, const std::string& keyPath, engine::Value newValue) {
  const std::vector<std::string> pieces = StringUtils::split(keyPath, kSeparator);
  if (pieces.empty()) {
    detail::logAssert("Fix me - path must be something", kUnit, "set", __LINE__);
    return;
  }
  if (value.getType() != engine::Value::Type::MAP) {
    detail::logAssert("Fix me - data must be a MAP", kUnit, "set", __LINE__);
    return;
  }
  engine::ValueMap* map = &value.asValueMap();
  for (size_t i = 0; i + 1 < pieces.size(); ++i) {
    auto found = map->find(pieces[i]);
    if (found == map->end()) {
      found = map->emplace(pieces[i], engine::Value(engine::ValueMap())).first;
    } else if (found->second.getType() != engine::Value::Type::MAP) {
      // Replacing the level would silently drop what it holds; refuse instead.
      detail::logAssert("Fix me", kUnit, "set", __LINE__);
      return;
    }
    map = &found->second.asValueMap();
  }
  (*map)[pieces.back()] = std::move(newValue);
}

}  // namespace

bool isKeyPiece(const std::string& text) {
  return text.find(kSeparator[0]) == std::string::npos && text.find('\0') == std::string::npos;
}

const engine::Value ValueGetter::NonConstNull;

const engine::Value& ValueGetter::get(const engine::Value& value, const std::string& keyPath) {
  return get(value, StringUtils::split(keyPath, kSeparator));
}

const engine::Value& ValueGetter::get(const engine::Value& value, const std::vector<std::string>& keys) {
  const engine::Value* found = walk(value, keys.begin(), keys.end());
  return found ? *found : NonConstNull;
}

bool ValueGetter::getBool(const engine::Value& value, const std::string& keyPath) {
  return get(value, keyPath).asBool();
}

int ValueGetter::getInt(const engine::Value& value, const std::string& keyPath) {
  return get(value, keyPath).asInt();
}

float ValueGetter::getFloat(const engine::Value& value, const std::string& keyPath) {
  return get(value, keyPath).asFloat();
}

double ValueGetter::getDouble(const engine::Value& value, const std::string& keyPath) {
  return get(value, keyPath).asDouble();
}

std::string ValueGetter::getString(const engine::Value& value, const std::string& keyPath) {
  return get(value, keyPath).asString();
}

int ValueGetter::getLong(const engine::Value& value, const std::string& keyPath) {
  return parseLong(get(value, keyPath).asString());
}

int ValueGetter::parseLong(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulate the magnitude, stopping once it is past the 32-bit range so that a text of
  // any length cannot overflow; the result is clamped.
  const int64_t limit = negative ? -static_cast<int64_t>(INT_MIN) : static_cast<int64_t>(INT_MAX);
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (magnitude <= limit) magnitude = magnitude * 10 + (text[i] - '0');
  }
  if (magnitude > limit) magnitude = limit;
  return static_cast<int>(negative ? -magnitude : magnitude);
}

void ValueSetter::set(engine::Value& value, const std::string& keyPath, const engine::Value& newValue) {
  store(value, keyPath, newValue);
}

void ValueSetter::set(engine::Value& value, const std::string& keyPath, int newValue) {
  store(value, keyPath, engine::Value(newValue));
}

void ValueSetter::set(engine::Value& value, const std::string& keyPath, bool newValue) {
  store(value, keyPath, engine::Value(newValue));
}

void ValueSetter::set(engine::Value& value, const std::string& keyPath, const std::string& newValue) {
  store(value, keyPath, engine::Value(newValue));
}

void ValueSetter::set(engine::Value& value, const std::string& keyPath, const char* newValue) {
  store(value, keyPath, engine::Value(newValue));
}

void ValueSetter::set(engine::Value& value, const std::string& keyPath, long newValue) {
  store(value, keyPath, engine::Value(StringUtils::toString(newValue)));
}

void ValueSetter::set(engine::Value& value, const std::string& keyPath, float newValue) {
  store(value, keyPath, engine::Value(StringUtils::toString(newValue)));
}

void ValueSetter::set(engine::Value& value, const std::string& keyPath, double newValue) {
  store(value, keyPath, engine::Value(StringUtils::toString(newValue)));
}

void ValueSetter::clear(engine::Value& value, const std::string& keyPath) {
  const std::vector<std::string> pieces = StringUtils::split(keyPath, kSeparator);
  engine::Value* parent = walk(value, pieces.begin(), pieces.end() - 1);
  if (parent == nullptr || parent->getType() != engine::Value::Type::MAP) return;
  parent->asValueMap().erase(pieces.back());
}

}  // namespace utils
}  // namespace social
