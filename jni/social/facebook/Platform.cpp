// The platform functions of the neutral social layer, carried out over JNI.

#include "social/facebook/Platform_internal.h"

#include "social/facebook/DialogAndroid.h"
#include "social/facebook/RequestAndroid.h"
#include "social/facebook/SessionAndroid.h"
#include "social/facebook/WebDialogAndroid.h"

namespace social {
namespace facebook {
namespace platform {

// Each factory returns a new object and keeps no pointer to it, so ownership passes to the caller.
// Requests and web dialogs still share their static counters and tables across all such objects.
SessionImpl* createSessionImpl() { return new jni::SessionAndroid(); }
RequestImpl* createRequestImpl() { return new jni::RequestAndroid(); }
WebDialogImpl* createWebDialogImpl() { return new jni::WebDialogAndroid(); }

// Needs no SessionImpl object, as start is static. The session itself appears when the Java side
// answers through nativeInit.
void startSession() { jni::SessionAndroid::start(); }

// The parameter type selects the matching DialogAndroid overload.
bool canPresentShareDialog(ShareDialogParams* params) { return jni::DialogAndroid::canPresent(params); }
bool canPresentShareDialog(OpenGraphActionShareDialogParams* params) { return jni::DialogAndroid::canPresent(params); }

void presentShareDialog(ShareDialogParams* params, const Dialog::Callback& callback) {
  jni::DialogAndroid::present(params, callback);
}

void presentShareDialog(OpenGraphActionShareDialogParams* params, const Dialog::Callback& callback) {
  jni::DialogAndroid::present(params, callback);
}

}  // namespace platform
}  // namespace facebook
}  // namespace social
