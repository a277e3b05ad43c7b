#pragma once
// The share dialogs' platform side, serving the static facade social::facebook::Dialog: asks
// whether a share dialog can be shown, numbers each presented dialog and runs its callback when
// the Java side answers through Dialog.nativeCompleteDialog. Unknown, completed or out-of-range
// codes are refused and logged. Main thread only.

#include <cstdint>
#include <map>
#include <string>

#include "social/facebook/Dialog.h"

namespace social {
namespace facebook {
class ShareDialogParams;
class OpenGraphActionShareDialogParams;
}  // namespace facebook
namespace jni {

class DialogAndroid {
 public:
  static bool canPresent(social::facebook::ShareDialogParams* params);
  static bool canPresent(social::facebook::OpenGraphActionShareDialogParams* params);
  static void present(social::facebook::ShareDialogParams* params, const social::facebook::Dialog::Callback& callback);
  // An action object under "action" is replaced, in the parameters themselves, by its JSON text.
  static void present(social::facebook::OpenGraphActionShareDialogParams* params,
                      const social::facebook::Dialog::Callback& callback);

  // The result object holds "didCancel", "completionGesture" and "postId"; it comes first.
  static void onDialogComplete(int64_t requestCode, bool didCancel, const std::string& completionGesture,
                               const std::string& postId, int error);

  static std::size_t pendingCount() { return _callbacks.size(); }

  static int32_t _requestCode;
  static std::map<int32_t, social::facebook::Dialog::Callback>& _callbacks;
};

}  // namespace jni
}  // namespace social
