#pragma once
// An Open Graph action; "tags" holds a vector of texts.

#include <string>
#include <vector>

#include "social/facebook/GraphObject.h"

namespace social {
namespace facebook {

class OpenGraphAction : public GraphObject {
 public:
  // A new action over an empty map (autoreleased).
  static OpenGraphAction* create();

  // Stores one text per tag, in order, replacing earlier tags.
  void setTags(const std::vector<std::string>& tags);
  // The texts of the tags in order; empty when "tags" holds no vector.
  std::vector<std::string> getTags() const;
};

}  // namespace facebook
}  // namespace social
