#include "social/data/Data.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "social/utils/ValueUtils.h"

namespace social {
namespace data {

using utils::ValueGetter;
using utils::ValueSetter;

namespace {

// What a log line shows of a refused key path, which is outside data.
constexpr size_t kKeyPathShown = 80;

}  // namespace

Data::Data() : _root(engine::ValueMap()) {}

Data::Data(const std::string& path) : _path(path), _root(engine::ValueMap()) { load(); }

Data::Data(const engine::ValueMap& map) : _root(map) {}

Data::Data(const engine::ValueMap&, const std::string& path) : _path(path), _root(engine::ValueMap()) { load(); }

Data::~Data() = default;

void Data::load() {
  if (_path.empty()) return;
  engine::FileUtils* files = engine::FileUtils::getInstance();
  // What a save killed before its rename left beside the file; the file is whole either way.
  files->removeStaleTemporaries(_path);
  if (!files->isFileExist(_path)) return;
  if (readFile()) return;
  const std::string aside = keepAside();
  if (aside.empty()) {
    engine::log("Data: %s could not be read and could not be kept aside; it will not be overwritten", _path.c_str());
  } else {
    engine::log("Data: %s could not be read as a property-list dictionary; kept as %s, starting empty", _path.c_str(),
                aside.c_str());
  }
}

bool Data::readFile() {
  engine::FileUtils* files = engine::FileUtils::getInstance();
  const std::string path = files->isAbsolutePath(_path) ? _path : files->fullPathForFilename(_path);
  bool read = false;
  const std::string text = path.empty() ? std::string() : files->getStringFromFile(path, &read);
  if (!read) {
    engine::log("Data: cannot read the property list %s", _path.c_str());
    return false;
  }
  bool parsed = false;
  std::string error;
  engine::Value root = engine::PropertyList::parse(text, &parsed, &error);
  if (!parsed) {
    engine::log("Data: property list %s is corrupt: %s", path.c_str(), error.c_str());
    return false;
  }
  if (root.getType() != engine::Value::Type::MAP) {
    engine::log("Data: property list %s holds an array at its root, not a dict", path.c_str());
    return false;
  }
  _root = std::move(root);
  return true;
}

std::string Data::setAside() {
  _root = engine::Value(engine::ValueMap());
  return keepAside();
}

std::string Data::keepAside() {
  engine::FileUtils* files = engine::FileUtils::getInstance();
  for (int n = 1; n <= kMaxAsideNames; ++n) {
    const std::string aside = _path + ".unreadable" + (n > 1 ? "." + std::to_string(n) : std::string());
    if (files->isFileExist(aside) || files->isDirectoryExist(aside)) continue;
    bool kept = files->renameFile(_path, aside);
    if (!kept) {
      // The folder may refuse a rename; a copy keeps the bytes all the same.
      bool read = false;
      const std::string bytes = files->getStringFromFile(_path, &read);
      kept = read && files->writeStringToFile(bytes, aside);
    }
    if (kept) return aside;
    break;
  }
  _fileProtected = true;
  return std::string();
}

const engine::Value& Data::get(const std::string& keyPath) { return ValueGetter::get(_root, keyPath); }

bool Data::accepts(const std::string& keyPath, const engine::Value& value) const {
  std::string fault;
  // The value stands one level below the root for every piece of the path.
  const int depth = 1 + 1 + static_cast<int>(std::count(keyPath.begin(), keyPath.end(), '/'));
  if (!engine::PropertyList::canHoldText(keyPath)) {
    fault = "a zero byte in the key path";
  } else if (depth > engine::PropertyList::kMaxDepth) {
    fault = "a key path that deep";
  } else if (engine::PropertyList::canHold(value, &fault, depth)) {
    return true;
  }
  engine::log("Data: refused the value for \"%s\" (%s): a property list cannot hold %s", engine::printable(keyPath, kKeyPathShown).c_str(),
              _path.empty() ? "in memory" : _path.c_str(), fault.c_str());
  return false;
}

void Data::set(const std::string& keyPath, const engine::Value& value) {
  if (accepts(keyPath, value)) ValueSetter::set(_root, keyPath, value);
}

void Data::clear(const std::string& keyPath) { ValueSetter::clear(_root, keyPath); }

bool Data::save() { return save(_path); }

bool Data::save(const std::string& path) {
  if (path.empty()) return false;
  if (_fileProtected && path == _path) {
    engine::log("Data: not saving over the unreadable file %s", path.c_str());
    return false;
  }
  // Written straight from the root, with no copy of the map first. The engine's write is
  // atomic already (a temporary beside the file, flushed, then renamed over it).
  bool written = false;
  std::string fault;
  const std::string text = engine::PropertyList::write(_root, &written, &fault);
  if (!written) {
    // Only a root given whole to the constructor can get here; set() refuses such values.
    engine::log("Data: not saving %s: a property list cannot hold %s", path.c_str(), fault.c_str());
    return false;
  }
  return engine::FileUtils::getInstance()->writeStringToFile(text, path);
}

int Data::getInt(const std::string& keyPath) const { return ValueGetter::getInt(_root, keyPath); }

int Data::getLong(const std::string& keyPath) const { return ValueGetter::getLong(_root, keyPath); }

float Data::getFloat(const std::string& keyPath) const { return ValueGetter::getFloat(_root, keyPath); }

double Data::getDouble(const std::string& keyPath) const { return ValueGetter::getDouble(_root, keyPath); }

std::string Data::getString(const std::string& keyPath) const { return ValueGetter::getString(_root, keyPath); }

void Data::set(const std::string& keyPath, int value) {
  if (accepts(keyPath, engine::Value())) ValueSetter::set(_root, keyPath, value);
}

void Data::set(const std::string& keyPath, long value) {
  if (accepts(keyPath, engine::Value())) ValueSetter::set(_root, keyPath, value);
}

void Data::set(const std::string& keyPath, float value) {
  if (accepts(keyPath, engine::Value())) ValueSetter::set(_root, keyPath, value);
}

void Data::set(const std::string& keyPath, double value) {
  if (accepts(keyPath, engine::Value())) ValueSetter::set(_root, keyPath, value);
}

void Data::set(const std::string& keyPath, bool value) {
  if (accepts(keyPath, engine::Value())) ValueSetter::set(_root, keyPath, value);
}

void Data::set(const std::string& keyPath, const std::string& value) {
  if (accepts(keyPath, engine::Value(value))) ValueSetter::set(_root, keyPath, value);
}

void Data::set(const std::string& keyPath, const char* value) {
  // A C string ends at its first zero byte: only the key path can be refused.
  if (accepts(keyPath, engine::Value())) ValueSetter::set(_root, keyPath, value);
}

void Data::print() const {
  std::printf("Data at %s:\n", _path.c_str());
  std::printf("%s\n", _root.getDescription().c_str());
}

}  // namespace data
}  // namespace social
