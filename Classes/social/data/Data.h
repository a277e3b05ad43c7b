#pragma once
// A small key-value store: one string-keyed map of engine values, read and written through
// key paths ("a/b/c"), kept in memory and written whole to a property-list file when the
// owner calls save(). The file is read once, by the constructor.
//
// Files: a file that exists but cannot be read as a property-list dictionary is moved aside
// (to "<path>.unreadable", or "<path>.unreadable.N" when that name is taken) and logged
// before the store starts empty, so a later save never destroys it. save() writes a
// temporary file in the same folder, flushes it and renames it over the file, so an
// interrupted save leaves the previous snapshot in place; the temporary that a killed save
// left is removed when a store starts on the file again.
//
// Values: the store holds only what its file can carry and read back. A value holding a key or
// text with a zero byte, or nested deeper than the file form allows, is refused by set() with a
// log line, the store unchanged, rather than cut or merged with another key on the next save.
//
// Owned by the caller (created with new, reference count 1); main thread only.

#include <string>

#include "engine/Ref.h"
#include "engine/Value.h"

namespace social {
namespace data {

class Data : public engine::Ref {
 public:
  // Aside names tried for an unreadable file before giving up (see above).
  static constexpr int kMaxAsideNames = 100;

  // A store in memory only (no file): an empty root.
  Data();
  // The store of the property-list file at path (an empty root when there is none).
  explicit Data(const std::string& path);
  // A store in memory only, starting with a copy of the map.
  explicit Data(const engine::ValueMap& map);
  // The store of the file at path when it exists; otherwise an empty root.
  Data(const engine::ValueMap& map, const std::string& path);
  ~Data() override;

  // The value at the key path, or the shared null value.
  virtual const engine::Value& get(const std::string& keyPath);
  // Stores a copy at the key path, creating missing maps.
  virtual void set(const std::string& keyPath, const engine::Value& value);
  // Removes that entry when it exists.
  virtual void clear(const std::string& keyPath);
  // save(path) with the store's own path; false (and no file) for a store in memory only.
  virtual bool save();
  // Writes the whole root as a property-list file at path, replacing it; true when written.
  virtual bool save(const std::string& path);

  // Typed access on the root (missing: 0, 0.0 or ""); getLong parses the value's text.
  int getInt(const std::string& keyPath) const;
  int getLong(const std::string& keyPath) const;
  float getFloat(const std::string& keyPath) const;
  double getDouble(const std::string& keyPath) const;
  std::string getString(const std::string& keyPath) const;

  // Longs, floats and doubles are stored as their texts.
  void set(const std::string& keyPath, int value);
  void set(const std::string& keyPath, long value);
  void set(const std::string& keyPath, float value);
  void set(const std::string& keyPath, double value);
  void set(const std::string& keyPath, bool value);
  void set(const std::string& keyPath, const std::string& value);
  void set(const std::string& keyPath, const char* value);

  // "Data at <path>:" and the root's description, on standard output.
  void print() const;

  const std::string& getPath() const { return _path; }

  // For an owner that reads the file but cannot use what it holds: moves the file aside as an
  // unreadable one would be and starts with an empty root. The aside path, or "" when the file
  // could not be kept aside; the store then never saves over it.
  std::string setAside();

 private:
  void load();
  // Whether the file form can carry value at keyPath (see above); logs a refusal.
  bool accepts(const std::string& keyPath, const engine::Value& value) const;
  // Reads the file into the root; false (logged) when it is unreadable or no dictionary.
  bool readFile();
  // Moves the file to the first free aside name (or copies it there when the folder refuses the
  // rename); "" when neither worked, and the file is then protected.
  std::string keepAside();

  std::string _path;
  engine::Value _root;
  // Set when an unreadable file could not be moved aside: saving over it would lose it.
  bool _fileProtected = false;
};

}  // namespace data
}  // namespace social
