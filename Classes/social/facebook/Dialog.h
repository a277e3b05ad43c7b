#pragma once
// The native share dialogs, over the platform's share-dialog calls. Static operations only;
// main thread. The completion's result (a graph object holding "didCancel", "completionGesture"
// and "postId") comes first, the Java side's error code second.

#include <functional>
#include <string>

namespace social {
namespace facebook {

class GraphObject;
class ShareDialogParams;
class OpenGraphActionShareDialogParams;

class Dialog {
 public:
  using Callback = std::function<void(GraphObject*, int)>;

  // Whether the Java side can show a share dialog; the parameters are not looked at.
  static bool canPresent(ShareDialogParams* params);
  static bool canPresent(OpenGraphActionShareDialogParams* params);

  // Shows the share-link dialog with the parameters' map.
  static void present(ShareDialogParams* params, const Callback& callback);
  // Shows the share-action dialog; an action held under "action" is first replaced, in the
  // parameters themselves, by the JSON text of its map.
  static void present(OpenGraphActionShareDialogParams* params, const Callback& callback);

  // present() with new parameters holding the five texts, without asking canPresent first.
  static void presentShareLink(const std::string& link, const std::string& name, const std::string& caption,
                               const std::string& description, const std::string& picture, const Callback& callback);
};

}  // namespace facebook
}  // namespace social
