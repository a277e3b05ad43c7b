#pragma once
// JSON text <-> engine values.
//
// Reading uses RapidJSON's SAX reader in one pass, iteratively (no recursion on nesting) and
// with numbers delivered as text, converted here by a strict conversion; JsonValueConverter
// builds the engine value from the events and bounds the nesting. Writing is compact JSON.
//
// JSON -> engine value:
//   object -> MAP (a repeated member name: the last value wins)   array -> VECTOR
//   string -> STRING (byte for byte, UTF-8 or not)   true/false -> BOOLEAN   null -> left out
//   integer in the 32-bit range -> INTEGER; other integer within 64 bits -> STRING of its digits;
//   fraction, exponent or a larger integer -> DOUBLE (too large for a double: refused)
// Every call uses its own reader and converter; main thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/fwd.h>

#include "engine/Value.h"

namespace social {
namespace utils {

// Receives the events of a JSON document in document order and builds one engine value.
// One converter per conversion.
//
// Values of the open containers wait on one stack shared by all levels; a container is
// built once, at its end, with its exact size (a map reserves its buckets, a vector its
// elements) and the names and values moved into it.
class JsonValueConverter {
 public:
  // Open containers allowed at once; deeper documents are refused (false from StartObject /
  // StartArray ends the traversal), which keeps hostile nesting off every stack.
  static constexpr int kMaxDepth = 512;

  // One open container.
  struct StackItem {
    engine::Value::Type kind;  // MAP or VECTOR
    size_t first;              // its first name and value (or element) on the member stack
    int count = 0;             // names and values added to an object: even -> next is a name
  };

  JsonValueConverter();
  ~JsonValueConverter();
  JsonValueConverter(const JsonValueConverter&) = delete;
  JsonValueConverter& operator=(const JsonValueConverter&) = delete;

  bool Null();
  bool Bool(bool b);
  bool Int(int i);
  bool Uint(unsigned u);
  bool Int64(int64_t i);
  bool Uint64(uint64_t u);
  bool Double(double d);
  // A number as its JSON text; false (ending the traversal) when it is no valid JSON number
  // or too large for a double.
  bool RawNumber(const char* str, rapidjson::SizeType length, bool copy);
  bool String(const char* str, rapidjson::SizeType length, bool copy);
  bool Key(const char* str, rapidjson::SizeType length, bool copy);
  bool StartObject();
  bool EndObject(rapidjson::SizeType memberCount);
  bool StartArray();
  bool EndArray(rapidjson::SizeType elementCount);

  // The finished result: the root container (or the lone scalar of a scalar document).
  const engine::Value& getValue() const;
  // The same, moved out of the converter.
  engine::Value takeValue();
  // Why the converter ended a traversal early; empty when it did not.
  const std::string& failure() const { return _failure; }

 private:
  // A member of an open map (name and value) or an element of an open vector (value only), in
  // the map's own member form, so that a finished map takes its members over in one go.
  using Member = engine::ValueMap::value_type;

  // The member stack's storage left by the thread's last conversion (see the constructor).
  static std::vector<Member>& spareMembers();

  void value(engine::Value&& v);
  bool push(engine::Value::Type kind);
  void pop(engine::Value::Type expected);
  void checkFinished() const;

  std::vector<StackItem> _stack;
  std::vector<Member> _members;
  // The finished root container, or the lone scalar of a scalar document.
  engine::Value _root;
  bool _rootClosed = false;
  std::string _failure;
};

// Writes an engine value as compact JSON (no blanks, no line breaks). Floats are written with
// 7 digits after the point, doubles with 16; null (and a non-finite number) as null.
class ValueJsonStringVisitor {
 public:
  std::string visit(const engine::Value& value);
  std::string visit(const engine::ValueVector& vector);
  std::string visitMap(const engine::ValueMap& map);
  std::string visitMap(const engine::ValueMapIntKey& map);
};

class JsonUtils {
 public:
  // The engine value of the document, or the null value when the text is not valid JSON
  // (syntax, a zero byte, nesting deeper than kMaxDepth, a number too large for a double);
  // ok (when given) tells which. Failures are logged.
  static engine::Value parse(const std::string& json, bool* ok = nullptr);
  // The success flag as above; when the document is an object the map is replaced by it,
  // otherwise (failure or another root kind) the map is left as it was.
  static bool parse(const std::string& json, engine::ValueMap& map);
  // The engine value of a document already parsed by RapidJSON (null when it is nested
  // deeper than the converter allows).
  static engine::Value json2Value(const rapidjson::Value& value);

  static std::string toJsonString(const engine::ValueMap& map);
  // Logs "Only map and vector are valid" for a value that is no container, and writes it.
  static std::string toJsonString(const engine::Value& value);
  static std::string toJsonString(const engine::ValueVector& vector);
};

}  // namespace utils
}  // namespace social
