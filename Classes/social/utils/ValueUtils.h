#pragma once
// Key-path access to nested engine values. A key path is a text of string-map keys separated
// by "/" ("__profiles__/<uid>/name"); empty pieces count as keys, there is no escaping, and
// only string-keyed maps are entered (a vector is read or written whole, as the last step).
// Static functions only; called on the main thread.

#include <string>
#include <vector>

#include "engine/Value.h"

namespace social {
namespace utils {

// Whether a text can be one piece of a key path that a stored file keeps apart from every other:
// no "/" (it would address keys further in) and no zero byte (a property list cannot carry one,
// so "1002" and "1002\0x" would be one key after a reload). An empty text is a piece too.
bool isKeyPiece(const std::string& text);

class ValueGetter {
 public:
  // What every lookup that finds nothing returns a reference to; only ever read.
  static const engine::Value NonConstNull;

  // The value at the key path, or NonConstNull when a level is missing or is not a
  // string-keyed map (logged). The reference is valid until the structure changes.
  static const engine::Value& get(const engine::Value& value, const std::string& keyPath);
  // The same walk over keys already split; no keys give the value itself.
  static const engine::Value& get(const engine::Value& value, const std::vector<std::string>& keys);

  // The value found, converted by the engine value's own conversions (missing: false, 0, "").
  static bool getBool(const engine::Value& value, const std::string& keyPath);
  static int getInt(const engine::Value& value, const std::string& keyPath);
  static float getFloat(const engine::Value& value, const std::string& keyPath);
  static double getDouble(const engine::Value& value, const std::string& keyPath);
  static std::string getString(const engine::Value& value, const std::string& keyPath);
  // The found value's text parsed as a decimal integer (leading blanks and a sign allowed,
  // stops at the first non-digit, 0 without digits), so a long stored by set reads back.
  // Out-of-range texts are clamped to the 32-bit range.
  static int getLong(const engine::Value& value, const std::string& keyPath);

  // The decimal parse used by getLong, on a text.
  static int parseLong(const std::string& text);
};

class ValueSetter {
 public:
  // Stores a copy of newValue at the key path inside the string-keyed map `value`, creating
  // missing maps on the way. When `value` or an existing level is not a string-keyed map the
  // fault is logged and nothing changes. Nothing is saved anywhere.
  static void set(engine::Value& value, const std::string& keyPath, const engine::Value& newValue);
  static void set(engine::Value& value, const std::string& keyPath, int newValue);
  static void set(engine::Value& value, const std::string& keyPath, bool newValue);
  static void set(engine::Value& value, const std::string& keyPath, const std::string& newValue);
  static void set(engine::Value& value, const std::string& keyPath, const char* newValue);
  // Longs, floats and doubles are stored as their StringUtils::toString texts.
  static void set(engine::Value& value, const std::string& keyPath, long newValue);
  static void set(engine::Value& value, const std::string& keyPath, float newValue);
  static void set(engine::Value& value, const std::string& keyPath, double newValue);

  // Removes the entry that the key path names, when there is one; the parents stay.
  static void clear(engine::Value& value, const std::string& keyPath);
};

}  // namespace utils
}  // namespace social
