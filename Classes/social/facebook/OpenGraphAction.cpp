/*
 * Keeps an action's tags in its map as a vector value, converting on each call, so changing the
 * vector from getTags leaves the stored tags alone.
 */
#include "social/facebook/OpenGraphAction.h"

#include "social/facebook/GraphObject_internal.h"

namespace social {
namespace facebook {

OpenGraphAction* OpenGraphAction::create() {
  OpenGraphAction* action = new OpenGraphAction();
  action->autorelease();
  return action;
}

void OpenGraphAction::setTags(const std::vector<std::string>& tags) { set("tags", detail::textVector(tags)); }

std::vector<std::string> OpenGraphAction::getTags() const { return detail::textsOf(get("tags")); }

}  // namespace facebook
}  // namespace social
