#pragma once
// Internals shared by the scene-graph sources. Not part of the public API.

#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class Node;
class TextField;
class TransitionScene;

namespace detail {

// The shape of every create(): a new T, initialised by init(T*), handed to the autorelease
// pool; a T whose init fails is deleted and null is returned.
template <typename T, typename Init>
T* make(Init init) {
  auto* object = new T();
  if (!init(object)) {
    delete object;
    return nullptr;
  }
  object->autorelease();
  return object;
}

// The device screen that GLView::create uses as its frame (set by Headless::start).
void setScreenSize(const Size& size);
Size screenSize();

// The text field that has the input focus.
TextField*& attachedTextField();

// A "Name key=value ..." fragment shared by the nodes' descriptions.
std::string describeNode(const Node* node, const std::string& className);

// A counter that moves whenever something that decides the draw order may have changed:
// a child added or removed, a local or global z, a visibility, a transition's scenes.
// Whoever keeps an order of nodes rebuilds it when the counter moved.
void drawOrderChanged();
unsigned long drawOrderVersion();

// Transition scenes alive now (they draw their outgoing and incoming scene, which have no
// parent, instead of their children).
const std::vector<TransitionScene*>& liveTransitions();

// Number of UTF-8 code points; and the byte offset of the code point with index i.
std::size_t utf8Length(const std::string& s);
std::size_t utf8Offset(const std::string& s, std::size_t codePoint);

}  // namespace detail
}  // namespace engine
