#pragma once
// The user-defaults store: small typed values by key, kept as the property list
// "UserDefault.xml" in the writable folder. The file is read once, when the singleton is
// created; setters change memory and flush() writes the file (atomically). Destroying the
// singleton flushes unsaved changes.
// A file that exists but is not a readable property-list dict is logged and renamed to
// "UserDefault.xml.corrupt-<n>" (first free n from 1); the store then starts empty. If it
// cannot be set aside, the store stays in memory only and never overwrites that file.
// Main thread only.

#include <string>

#include "engine/Value.h"

namespace engine {

class UserDefault {
 public:
  static UserDefault* getInstance();
  // Flushes and drops the singleton (a restart of the engine in the same folder).
  static void destroyInstance();
  // Full path of the store's file in the current writable folder.
  static std::string getXMLFilePath();

  // Getters convert the stored value to the asked kind (Value's rules); a missing key gives
  // the default.
  bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
  int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
  float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
  double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

  void setBoolForKey(const std::string& key, bool value);
  void setIntegerForKey(const std::string& key, int value);
  void setFloatForKey(const std::string& key, float value);
  void setDoubleForKey(const std::string& key, double value);
  void setStringForKey(const std::string& key, const std::string& value);
  void deleteValueForKey(const std::string& key);

  // Writes the store when it changed since the last flush; false when the write failed.
  bool flush();

 private:
  UserDefault();
  ~UserDefault();
  void load();
  void set(const std::string& key, Value value);

  std::string _path;
  ValueMap _values;
  bool _dirty = false;
  bool _writeBlocked = false;
};

}  // namespace engine
