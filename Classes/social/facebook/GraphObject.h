#pragma once
// A graph object: a reference-counted wrapper around one engine value (normally a
// string-keyed map) whose properties are read and written through key paths. Everything the
// social network returns or receives is handled as one; the kinds (GraphUser, GraphScore,
// GraphRequest, OpenGraphAction, ShareDialogParams, OpenGraphActionShareDialogParams) only
// add named accessors.
//
// The held value is always a copy: changing an object never changes the value it was made
// from, and the reverse. Factories return autoreleased objects; lists hold one reference per
// element. Main thread only.

#include <string>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Value.h"
#include "social/utils/ValueUtils.h"

namespace social {
namespace facebook {

class GraphObject : public engine::Ref {
 public:
  // A new object over a copy of the value (autoreleased).
  static GraphObject* create(const engine::Value& value);
  // A new object whose map holds the integer 1 under "fbsdk:create_object" (autoreleased).
  static GraphObject* createForPost();

  // An empty map; use create() or a kind's factory, which hand the object to the pool.
  GraphObject();
  ~GraphObject() override;

  // The held value becomes a copy of the argument; always true.
  virtual bool init(const engine::Value& value);

  // The held value itself: changes through it change the object.
  engine::Value& getValue() { return _value; }
  const engine::Value& getValue() const { return _value; }

  // False only when the value at the key path is null (a missing key counts as null).
  bool hasProperty(const std::string& keyPath) const;
  const engine::Value& get(const std::string& keyPath) const;
  bool getBool(const std::string& keyPath) const;
  int getInt(const std::string& keyPath) const;
  int getLong(const std::string& keyPath) const;
  float getFloat(const std::string& keyPath) const;
  double getDouble(const std::string& keyPath) const;
  std::string getString(const std::string& keyPath) const;

  void set(const std::string& keyPath, int value);
  void set(const std::string& keyPath, bool value);
  // Stored as its decimal text.
  void set(const std::string& keyPath, long value);
  void set(const std::string& keyPath, const std::string& value);
  void set(const std::string& keyPath, const char* value);
  void set(const std::string& keyPath, const engine::Value& value);
  void clear(const std::string& keyPath);

  // A new T over a copy of the value at the key path (autoreleased), or nullptr when that
  // value is null. The value need not be a map.
  template <typename T>
  T* getProperty(const std::string& keyPath) const;

  // One new T per element of the vector at the key path, in order; empty when the value is
  // no vector. The list holds the only reference to each element.
  template <typename T>
  engine::Vector<T*> getPropertyAsList(const std::string& keyPath) const;

  // A new object of kind To over a copy of the object's value (autoreleased); nullptr, and a
  // log line, for a null object.
  template <typename To, typename From>
  static To* castTo(From* object);

 protected:
  engine::Value _value;
};

template <typename T>
T* GraphObject::getProperty(const std::string& keyPath) const {
  const engine::Value& found = get(keyPath);
  if (found.isNull()) return nullptr;
  T* object = new T();
  object->init(found);
  object->autorelease();
  return object;
}

template <typename T>
engine::Vector<T*> GraphObject::getPropertyAsList(const std::string& keyPath) const {
  engine::Vector<T*> list;
  const engine::Value& found = get(keyPath);
  if (found.getType() != engine::Value::Type::VECTOR) return list;
  for (const engine::Value& element : found.asValueVector()) {
    T* object = new T();
    object->init(element);
    list.pushBack(object);
    object->release();
  }
  return list;
}

template <typename To, typename From>
To* GraphObject::castTo(From* object) {
  if (object == nullptr) {
    engine::log("GraphObject::castTo - no object to cast");
    return nullptr;
  }
  To* cast = new To();
  cast->init(object->getValue());
  cast->autorelease();
  return cast;
}

}  // namespace facebook
}  // namespace social
