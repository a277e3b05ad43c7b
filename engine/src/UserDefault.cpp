/*
 * Keeps settings in a map that is loaded from one property list file at construction and written
 * back by flush. Getters read the map only; the typed setters go through set, which checks the
 * value and marks the map dirty. A damaged file is renamed aside or, failing that, blocks writing
 * for the life of the object. The destructor flushes, so destroyInstance saves pending changes.
 */
#include "engine/UserDefault.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"

namespace engine {
namespace {

constexpr const char* kFileName = "UserDefault.xml";
// Enough to never run out in practice, small enough to stop a runaway loop.
constexpr int kMaxCorruptCopies = 1000;

UserDefault* gInstance = nullptr;

}  // namespace

UserDefault* UserDefault::getInstance() {
  if (gInstance == nullptr) gInstance = new UserDefault();
  return gInstance;
}

void UserDefault::destroyInstance() {
  delete gInstance;
  gInstance = nullptr;
}

std::string UserDefault::getXMLFilePath() { return FileUtils::getInstance()->getWritablePath() + kFileName; }

// load reads _path, so the path must be set first.
UserDefault::UserDefault() : _path(getXMLFilePath()) { load(); }

UserDefault::~UserDefault() { flush(); }

void UserDefault::load() {
  FileUtils* files = FileUtils::getInstance();
  // With no file yet, the map starts empty and writing stays allowed.
  if (!files->isFileExist(_path)) return;
  bool readable = false;
  std::string text = files->getStringFromFile(_path, &readable);
  bool parsed = false;
  // This text stands if the file cannot be read at all; otherwise the parser gets the chance to
  // replace it.
  std::string error = "the file cannot be read";
  Value root;
  if (readable) root = PropertyList::parse(text, &parsed, &error);
  if (parsed && root.getType() == Value::Type::MAP) {
    _values = std::move(root.asValueMap());
    return;
  }
  if (parsed) error = "its root is not a dict";
  // Keep the damaged file for inspection; never write over it.
  for (int n = 1; n <= kMaxCorruptCopies; ++n) {
    std::string aside = _path + ".corrupt-" + std::to_string(n);
    // Takes the first free number: if ".corrupt-1" exists, this file becomes ".corrupt-2", and
    // earlier copies survive.
    if (files->isFileExist(aside)) continue;
    if (files->renameFile(_path, aside)) {
      log("UserDefault: %s is corrupt (%s); kept aside as %s, starting empty", _path.c_str(), error.c_str(),
          aside.c_str());
      return;
    }
    // A failed rename is not tried again under other numbers; it leads straight to blocked
    // writing.
    break;
  }
  // Without this flag the next flush would overwrite the damaged file.
  _writeBlocked = true;
  log("UserDefault: %s is corrupt (%s) and cannot be set aside; changes stay in memory", _path.c_str(),
      error.c_str());
}

// The default stands in only for an absent key. A stored value of another type is converted
// instead, so the string "false" reads as false and "12abc" reads as the integer 12.
bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
  auto it = _values.find(key);
  return it == _values.end() ? defaultValue : it->second.asBool();
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
  auto it = _values.find(key);
  return it == _values.end() ? defaultValue : it->second.asInt();
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
  auto it = _values.find(key);
  return it == _values.end() ? defaultValue : it->second.asFloat();
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
  auto it = _values.find(key);
  return it == _values.end() ? defaultValue : it->second.asDouble();
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
  auto it = _values.find(key);
  return it == _values.end() ? defaultValue : it->second.asString();
}

void UserDefault::set(const std::string& key, Value value) {
  // The file could not carry it: refused here rather than failing every later flush.
  std::string fault = "a zero byte in the key";
  if (!PropertyList::canHoldText(key) || !PropertyList::canHold(value, &fault, 2)) {
    log("UserDefault: refused a value: a property list cannot hold %s", fault.c_str());
    return;
  }
  auto it = _values.find(key);
  // Storing an equal value does not cause a write. Equality includes the type, so replacing the
  // integer 1 with the double 1.0 counts as a change.
  if (it != _values.end() && it->second == value) return;
  _values[key] = std::move(value);
  _dirty = true;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { set(key, Value(value)); }
void UserDefault::setIntegerForKey(const std::string& key, int value) { set(key, Value(value)); }
void UserDefault::setFloatForKey(const std::string& key, float value) { set(key, Value(value)); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { set(key, Value(value)); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { set(key, Value(value)); }

void UserDefault::deleteValueForKey(const std::string& key) {
  if (_values.erase(key) > 0) _dirty = true;
}

bool UserDefault::flush() {
  // With nothing to save this succeeds, even when writing is blocked.
  if (!_dirty) return true;
  if (_writeBlocked) {
    log("UserDefault: not writing %s (the corrupt file there was not set aside)", _path.c_str());
    return false;
  }
  // On failure _dirty stays set, so a later flush tries again.
  if (!FileUtils::getInstance()->writeValueMapToFile(_values, _path)) return false;
  _dirty = false;
  return true;
}

}  // namespace engine
