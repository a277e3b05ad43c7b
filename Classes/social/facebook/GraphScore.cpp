/*
 * Reads a score entry's user and number through the base class's typed lookups.
 */
#include "social/facebook/GraphScore.h"

namespace social {
namespace facebook {

GraphUser* GraphScore::getUser() const { return getProperty<GraphUser>("user"); }

int GraphScore::getScore() const { return getLong("score"); }

}  // namespace facebook
}  // namespace social
