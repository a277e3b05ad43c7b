#include "settings/Settings.h"

#include <climits>

#include "engine/Log.h"
#include "engine/Value.h"
#include "social/data/Data.h"
#include "social/utils/FileUtils.h"

namespace {

const char* const kFileName = "settings.plist";
const char* const kFishKey = "__fishes__";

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

Settings::Settings()
    : _data(new social::data::Data(engine::ValueMap(),
                                   social::utils::FileUtils::getDocumentPath(kFileName))) {}

Settings::~Settings() {
  if (_data) _data->release();
}

int Settings::totalFish() { return _data->getInt(kFishKey); }

void Settings::addFish(int n) {
  assertPositive(n, "addFish", 49);
  store(clampToInt(static_cast<long long>(totalFish()) + n));
}

void Settings::eatFish(int n) {
  assertPositive(n, "eatFish", 55);
  const int count = totalFish();
  if (count < n) return;
  store(clampToInt(static_cast<long long>(count) - n));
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
  _data->set(kFishKey, clampToInt(static_cast<long long>(totalFish()) + n));
  _data->set(key, value);
  return _data->save();
}

void Settings::store(int count) {
  _data->set(kFishKey, count);
  _data->save();
}
