#include "settings/Settings.h"

#include <cctype>
#include <climits>
#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Value.h"
#include "social/data/Data.h"
#include "social/utils/FileUtils.h"

namespace {

const char* const kFileName = "settings.plist";
const char* const kFishKey = "__fishes__";
// Aside names tried before the file is left where it is and the store bound to no file.
// Enough of a stored value to recognise it in the log line.
constexpr std::size_t kShownValueBytes = 40;

// The assertion line of the store, as the engine's assertions write it.
void assertPositive(int n, const char* function, int line) {
  if (n > 0) return;
  engine::androidLog(engine::ANDROID_LOG_ERROR, "engine assert", "%s function:%s line:%d",
                     "jni/../../Classes/settings/Settings", function, line);
}

int clampToInt(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Blanks, an optional "+", then decimal digits to the end, at most INT_MAX.
bool isWholeNumberText(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  if (i == text.size()) return false;
  long long number = 0;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    number = number * 10 + (text[i] - '0');
    if (number > INT_MAX) return false;
  }
  return true;
}

// Whether a stored count is a whole number of lives in the int range (or absent).
bool isUsableCount(const engine::Value& value) {
  switch (value.getType()) {
    case engine::Value::Type::NONE:
      return true;
    case engine::Value::Type::INTEGER:
      return value.asInt() >= 0;
    case engine::Value::Type::FLOAT:
    case engine::Value::Type::DOUBLE: {
      const double number = value.asDouble();
      return std::isfinite(number) && std::floor(number) == number && number >= 0 && number <= INT_MAX;
    }
    case engine::Value::Type::STRING:
      return isWholeNumberText(value.asString());
    default:
      return false;
  }
}

const char* kindName(engine::Value::Type type) {
  switch (type) {
    case engine::Value::Type::NONE: return "nothing";
    case engine::Value::Type::INTEGER: return "integer";
    case engine::Value::Type::FLOAT:
    case engine::Value::Type::DOUBLE: return "real";
    case engine::Value::Type::BOOLEAN: return "boolean";
    case engine::Value::Type::STRING: return "text";
    case engine::Value::Type::VECTOR: return "array";
    case engine::Value::Type::MAP:
    case engine::Value::Type::INT_KEY_MAP: return "dict";
  }
  return "unknown";
}

// The store over the lives file; a file that holds a count that is no whole number of lives is
// set aside (see the header).
social::data::Data* openStore() {
  const std::string path = social::utils::FileUtils::getDocumentPath(kFileName);
  auto* data = new social::data::Data(engine::ValueMap(), path);
  const engine::Value stored = data->get(kFishKey);
  if (isUsableCount(stored)) return data;

  std::string shown = stored.asString();
  if (shown.size() > kShownValueBytes) shown = shown.substr(0, kShownValueBytes) + "...";
  const std::string aside = data->setAside();
  engine::log("Settings: %s holds \"%s\" as %s \"%s\", not a whole number of lives; %s%s", path.c_str(), kFishKey,
              kindName(stored.getType()), shown.c_str(),
              aside.empty() ? "it cannot be kept aside, so it is not written over and no change of lives is saved"
                            : "kept aside as ",
              aside.c_str());
  return data;
}

}  // namespace

Settings* Settings::_instance = nullptr;

Settings* Settings::getInstance() {
  if (!_instance) _instance = new Settings();
  return _instance;
}

void Settings::destroyInstance() {
  if (!_instance) return;
  _instance->release();
  _instance = nullptr;
}

Settings::Settings() : _data(openStore()) {}

Settings::~Settings() {
  if (_data) _data->release();
}

int Settings::totalFish() { return _data->getInt(kFishKey); }

bool Settings::hasCount() { return !_data->get(kFishKey).isNull(); }

bool Settings::addFish(int n) {
  assertPositive(n, "addFish", 49);
  return store(clampToInt(static_cast<long long>(totalFish()) + n));
}

bool Settings::eatFish(int n) {
  assertPositive(n, "eatFish", 55);
  const int count = totalFish();
  if (count < n) return true;
  return store(clampToInt(static_cast<long long>(count) - n));
}

engine::Value Settings::getRecord(const std::string& key) {
  if (key.empty() || key == kFishKey) return engine::Value::Null;
  return _data->get(key);
}

bool Settings::setRecord(const std::string& key, const engine::Value& value) {
  if (key.empty() || key == kFishKey) return false;
  _data->set(key, value);
  return _data->save();
}

bool Settings::addFish(int n, const std::string& key, const engine::Value& value) {
  if (n <= 0 || key.empty() || key == kFishKey) return false;
  const engine::Value count = _data->get(kFishKey);
  const engine::Value entry = _data->get(key);
  _data->set(kFishKey, clampToInt(static_cast<long long>(totalFish()) + n));
  _data->set(key, value);
  if (_data->save()) return true;
  // Unsaved, the life would be gone at the next start while its record had been acted on.
  restore(kFishKey, count);
  restore(key, entry);
  return false;
}

void Settings::restore(const std::string& key, const engine::Value& previous) {
  if (previous.isNull()) {
    _data->clear(key);
  } else {
    _data->set(key, previous);
  }
}

bool Settings::store(int count) {
  const engine::Value previous = _data->get(kFishKey);
  _data->set(kFishKey, count);
  if (_data->save()) return true;
  restore(kFishKey, previous);
  return false;
}
