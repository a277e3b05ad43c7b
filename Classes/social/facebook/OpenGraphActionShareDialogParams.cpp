/*
 * Collects the share dialog's parameters in one map; the action is stored as its value, not as an
 * object, so getAction wraps it in a new one.
 */
#include "social/facebook/OpenGraphActionShareDialogParams.h"

namespace social {
namespace facebook {

OpenGraphActionShareDialogParams* OpenGraphActionShareDialogParams::create() {
  OpenGraphActionShareDialogParams* params = new OpenGraphActionShareDialogParams();
  params->autorelease();
  return params;
}

void OpenGraphActionShareDialogParams::setAction(OpenGraphAction* action) {
  // Removing the key, rather than storing an empty value, is what makes getAction return nullptr
  // afterwards.
  if (action == nullptr) {
    clear("action");
    return;
  }
  set("action", action->getValue());
}

OpenGraphAction* OpenGraphActionShareDialogParams::getAction() const { return getProperty<OpenGraphAction>("action"); }

void OpenGraphActionShareDialogParams::setPreviewPropertyName(const std::string& name) {
  set("previewPropertyName", name);
}

void OpenGraphActionShareDialogParams::setActionType(const std::string& type) { set("actionType", type); }

}  // namespace facebook
}  // namespace social
