#pragma once
// The reader of the XML property-list form: one pass from the text straight to values, with
// no document tree between. PropertyList::parse is its one caller.

#include <string>

#include "engine/Value.h"

namespace engine {

// The root value, or false with a one-line description of the fault in `error`. The text
// ends at its first zero byte, as it does for the usual XML readers.
bool readPropertyList(const std::string& text, Value& out, std::string& error);

}  // namespace engine
