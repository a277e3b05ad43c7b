#include "engine/Ref.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

Ref::Ref() = default;
Ref::~Ref() = default;

void Ref::retain() { _referenceCount.fetch_add(1); }

void Ref::release() {
  unsigned int before = _referenceCount.fetch_sub(1);
  if (before == 0) {
    // Over-release is a programmer's mistake; say so instead of freeing twice.
    _referenceCount.store(0);
    log("Ref: release() of an object whose count is already 0");
    return;
  }
  if (before == 1) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::getInstance()->addObject(this);
  return this;
}

AutoreleasePool* AutoreleasePool::getInstance() {
  static AutoreleasePool pool;
  return &pool;
}

void AutoreleasePool::addObject(Ref* object) {
  if (object) _objects.push_back(object);
}

void AutoreleasePool::clear() {
  _clearing = true;
  // A destructor may autorelease further objects; keep going until the pool is empty.
  while (!_objects.empty()) {
    std::vector<Ref*> batch;
    batch.swap(_objects);
    for (Ref* o : batch) o->release();
  }
  _clearing = false;
}

bool AutoreleasePool::contains(Ref* object) const {
  return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
