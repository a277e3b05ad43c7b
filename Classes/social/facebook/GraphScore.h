#pragma once
// A friend's score: "user" (the user's map) and "score". Made only by
// GraphObject::getPropertyAsList<GraphScore>.

#include "social/facebook/GraphObject.h"
#include "social/facebook/GraphUser.h"

namespace social {
namespace facebook {

class GraphScore : public GraphObject {
 public:
  // A new user over "user" (autoreleased), or nullptr when there is none.
  GraphUser* getUser() const;
  // "score" parsed from its text as a decimal integer (0 when missing).
  int getScore() const;
};

}  // namespace facebook
}  // namespace social
