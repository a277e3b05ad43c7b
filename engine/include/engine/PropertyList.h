#pragma once
// The XML property-list form (<plist version="1.0"> around one <dict> or <array>).
//
// Mapping (write -> read):
//   INTEGER -> <integer>            -> INTEGER (outside the int range: its decimal text)
//   FLOAT, DOUBLE -> <real>         -> DOUBLE  (FLOAT is written so that asFloat() reads it back exactly)
//   BOOLEAN -> <true/> / <false/>   -> BOOLEAN
//   STRING -> <string>              -> STRING  (<date> and <data> also read as their text)
//   VECTOR -> <array>, MAP -> <dict> (keys sorted, so output is deterministic)
//   INT_KEY_MAP -> <dict> with decimal keys -> MAP
//   NONE: left out of a dict (a missing key reads as null again); <string/> inside an array.
// Parsing never throws or crashes: a malformed document, an unknown element, a number that
// does not parse, a key without a value, nesting deeper than kMaxDepth or, in a key or text, a
// character reference to zero or past U+10FFFF (no character a text can hold) fails.
// Writing refuses what would not read back as it was: a key or text holding a zero byte (the
// XML form cannot carry one; cut there, two keys would become one) and nesting deeper than
// kMaxDepth. Every other byte is written so that it reads back unchanged.

#include <string>

#include "engine/Value.h"

namespace engine {

class PropertyList {
 public:
  // Deeper nesting is refused as corrupt (it protects the reader's stack).
  static constexpr int kMaxDepth = 256;

  // The root value (a MAP or a VECTOR). On failure: the null value, *ok = false and,
  // when error is given, a one-line description of the fault.
  static Value parse(const std::string& text, bool* ok = nullptr, std::string* error = nullptr);
  // The whole document, XML declaration and doctype included. A root that is neither a
  // map, an integer-keyed map nor a vector is written as an empty dict. A value that the
  // form cannot hold (see canHold) gives "", *ok = false and, when error is given, the fault.
  static std::string write(const Value& root, bool* ok = nullptr, std::string* error = nullptr);

  // Whether write() can carry the value whole, the value standing at the given depth of the
  // document (the root is at 1). On false, *fault (when given) tells what is refused, in a
  // bounded printable form.
  static bool canHold(const Value& value, std::string* fault = nullptr, int depth = 1);
  // Whether a key or text can be written (it holds no zero byte).
  static bool canHoldText(const std::string& text);
};

}  // namespace engine
