#pragma once
// A social network user: "id", "name", "first_name", "last_name", "score", "installed".

#include <string>

#include "social/facebook/GraphObject.h"

namespace social {
namespace facebook {

class GraphUser : public GraphObject {
 public:
  static const std::string ID;
  static const std::string NAME;
  static const std::string FIRST_NAME;
  static const std::string LAST_NAME;
  static const std::string SCORE;
  static const std::string INSTALLED;

  // A new user over a copy of the value (autoreleased).
  static GraphUser* create(const engine::Value& value);

  // The texts of "id" and "name" ("" when missing).
  std::string getId() const;
  std::string getName() const;
};

}  // namespace facebook
}  // namespace social
