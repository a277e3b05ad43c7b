#pragma once
// The one place that runs RapidJSON's reader (kept in a unit of its own, see CMakeLists.txt).

#include <cstddef>
#include <string>

#include "social/utils/JsonUtils.h"

namespace social {
namespace utils {
namespace detail {

// Checks that the text is strict UTF-8, then feeds it to the converter: iterative (no
// recursion on nesting), numbers handed over as text. False on bad UTF-8, a syntax error or
// when the converter stopped the traversal, with the offset and a description of the fault.
bool readJson(const std::string& json, JsonValueConverter& converter, size_t& errorOffset, std::string& error);

}  // namespace detail
}  // namespace utils
}  // namespace social
