#pragma once
// Helpers shared by the graph object kinds; not for other folders.

#include <string>
#include <vector>

#include "engine/Value.h"

namespace social {
namespace facebook {
namespace detail {

// A vector value with one text per item, in order.
engine::Value textVector(const std::vector<std::string>& items);
// The text of each element of a vector value, in order; empty for any other value.
std::vector<std::string> textsOf(const engine::Value& value);

}  // namespace detail
}  // namespace facebook
}  // namespace social
