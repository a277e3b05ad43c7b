#pragma once
// Reference counting for engine objects.
//
// A new Ref starts with one reference owned by its creator. create() functions hand that
// reference to the AutoreleasePool, which drops it at the end of the current frame step
// (Director::step), so an object that nobody retained by then is freed. Parents retain
// their children, the director retains its scenes, and the engine's containers retain
// what they hold. The count is atomic so a worker thread may retain/release an object it
// was handed; everything else about Refs is main-thread only.

#include <atomic>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref {
 public:
  virtual ~Ref();

  void retain();
  // Frees the object when the count drops to zero.
  void release();
  // Hands one reference to the autorelease pool; returns this.
  Ref* autorelease();
  unsigned int getReferenceCount() const { return _referenceCount.load(); }

 public:
  Ref();

 protected:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

 private:
  std::atomic<unsigned int> _referenceCount{1};
};

// The pool of references to drop at the end of the frame step.
class AutoreleasePool {
 public:
  static AutoreleasePool* getInstance();

  void addObject(Ref* object);
  // Releases every held reference (objects autoreleased while clearing are released too).
  void clear();
  bool contains(Ref* object) const;
  std::size_t size() const { return _objects.size(); }
  bool isClearing() const { return _clearing; }

 private:
  AutoreleasePool() = default;
  std::vector<Ref*> _objects;
  bool _clearing = false;
};

// An owning smart pointer for Refs (retains on copy, releases on destruction).
template <typename T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : _p(p) { if (_p) _p->retain(); }  // NOLINT(google-explicit-constructor)
  RefPtr(const RefPtr& o) : _p(o._p) { if (_p) _p->retain(); }
  RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
  ~RefPtr() { if (_p) _p->release(); }
  RefPtr& operator=(RefPtr o) noexcept { std::swap(_p, o._p); return *this; }

  T* get() const { return _p; }
  T* operator->() const { return _p; }
  T& operator*() const { return *_p; }
  explicit operator bool() const { return _p != nullptr; }
  void reset() { RefPtr().swap(*this); }
  void swap(RefPtr& o) noexcept { std::swap(_p, o._p); }

 private:
  T* _p = nullptr;
};

// An ordered list that holds one reference to each element (like the engine's own child
// lists). Elements are pointers to Ref subclasses.
template <typename T>
class Vector {
 public:
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  Vector() = default;
  Vector(const Vector& o) : _data(o._data) { for (auto* e : _data) e->retain(); }
  Vector(Vector&& o) noexcept : _data(std::move(o._data)) { o._data.clear(); }
  ~Vector() { clear(); }
  Vector& operator=(const Vector& o) {
    if (this != &o) { Vector copy(o); swap(copy); }
    return *this;
  }
  Vector& operator=(Vector&& o) noexcept { swap(o); return *this; }
  void swap(Vector& o) noexcept { _data.swap(o._data); }

  void pushBack(T object) { if (object) { object->retain(); _data.push_back(object); } }
  void insert(std::size_t index, T object) {
    if (!object || index > _data.size()) return;
    object->retain();
    _data.insert(_data.begin() + static_cast<std::ptrdiff_t>(index), object);
  }
  void popBack() { if (!_data.empty()) { _data.back()->release(); _data.pop_back(); } }
  void eraseObject(T object) {
    for (auto it = _data.begin(); it != _data.end(); ++it) {
      if (*it == object) { _data.erase(it); object->release(); return; }
    }
  }
  iterator erase(iterator it) { T o = *it; auto next = _data.erase(it); o->release(); return next; }
  void erase(std::size_t index) { if (index < _data.size()) erase(_data.begin() + static_cast<std::ptrdiff_t>(index)); }
  void clear() {
    std::vector<T> old;
    old.swap(_data);
    for (auto* e : old) e->release();
  }

  T at(std::size_t index) const { return _data.at(index); }
  T front() const { return _data.front(); }
  T back() const { return _data.back(); }
  std::size_t size() const { return _data.size(); }
  bool empty() const { return _data.empty(); }
  bool contains(T object) const {
    for (auto* e : _data) if (e == object) return true;
    return false;
  }
  // -1 when absent.
  long getIndex(T object) const {
    for (std::size_t i = 0; i < _data.size(); ++i) if (_data[i] == object) return static_cast<long>(i);
    return -1;
  }
  const std::vector<T>& asStdVector() const { return _data; }

  iterator begin() { return _data.begin(); }
  iterator end() { return _data.end(); }
  const_iterator begin() const { return _data.begin(); }
  const_iterator end() const { return _data.end(); }

 private:
  std::vector<T> _data;
};

}  // namespace engine
