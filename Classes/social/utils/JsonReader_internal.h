#pragma once
// The one place that runs RapidJSON's reader (kept in a unit of its own, see CMakeLists.txt).

#include <cstddef>
#include <string>

#include "social/utils/JsonUtils.h"

namespace social {
namespace utils {
namespace detail {

// Feeds the text to the converter in one pass: iterative (no recursion on nesting), numbers
// handed over as text, string bytes as they are. False on a syntax error, a zero byte or when
// the converter stopped the traversal, with the offset and a description of the fault.
bool readJson(const std::string& json, JsonValueConverter& converter, size_t& errorOffset, std::string& error);

}  // namespace detail
}  // namespace utils
}  // namespace social
