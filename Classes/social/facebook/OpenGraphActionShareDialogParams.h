#pragma once
// The parameters of a native Open Graph share dialog: "action" (an action's map),
// "previewPropertyName" and "actionType" (texts).

#include <string>

#include "social/facebook/GraphObject.h"
#include "social/facebook/OpenGraphAction.h"

namespace social {
namespace facebook {

class OpenGraphActionShareDialogParams : public GraphObject {
 public:
  // New parameters over an empty map (autoreleased).
  static OpenGraphActionShareDialogParams* create();

  // Stores a copy of the action's value under "action"; nullptr removes "action".
  void setAction(OpenGraphAction* action);
  // A new action over "action" (autoreleased), or nullptr when there is none.
  OpenGraphAction* getAction() const;
  void setPreviewPropertyName(const std::string& name);
  void setActionType(const std::string& type);
};

}  // namespace facebook
}  // namespace social
