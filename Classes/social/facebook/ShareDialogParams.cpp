/*
 * Gives the fields of a share dialog named accessors over the string-keyed storage inherited from
 * GraphObject, so a setter and its getter must use the same key. Friend ids pass through a pair of
 * conversions, into a stored vector and back to texts.
 */
#include "social/facebook/ShareDialogParams.h"

#include "social/facebook/GraphObject_internal.h"

namespace social {
namespace facebook {

// The caller gets no reference of its own: it must retain the parameters to keep them beyond the
// current autorelease pool.
ShareDialogParams* ShareDialogParams::create() {
  ShareDialogParams* params = new ShareDialogParams();
  params->autorelease();
  return params;
}

void ShareDialogParams::setLink(const std::string& link) { set("link", link); }

std::string ShareDialogParams::getLink() const { return getString("link"); }

void ShareDialogParams::setName(const std::string& name) { set("name", name); }

void ShareDialogParams::setCaption(const std::string& caption) { set("caption", caption); }

void ShareDialogParams::setDescription(const std::string& description) { set("description", description); }

std::string ShareDialogParams::getDescription() const { return getString("description"); }

void ShareDialogParams::setPicture(const std::string& picture) { set("picture", picture); }

void ShareDialogParams::setFriends(const std::vector<std::string>& friends) {
  set("friends", detail::textVector(friends));
}

std::vector<std::string> ShareDialogParams::getFriends() const { return detail::textsOf(get("friends")); }

}  // namespace facebook
}  // namespace social
