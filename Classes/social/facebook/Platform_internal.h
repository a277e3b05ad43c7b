#pragma once
// What the platform-neutral social layer needs from the platform: the implementations behind
// its interfaces and the few static calls. The JNI bridge defines these functions; the linker
// picks the platform, so the neutral code carries no platform switch.

#include <functional>

#include "social/facebook/Dialog.h"

namespace social {
namespace facebook {

class SessionImpl;
class RequestImpl;
class WebDialogImpl;
class ShareDialogParams;
class OpenGraphActionShareDialogParams;

namespace platform {

SessionImpl* createSessionImpl();
RequestImpl* createRequestImpl();
WebDialogImpl* createWebDialogImpl();

// Asks the platform to start its session handling (Session::start).
void startSession();

bool canPresentShareDialog(ShareDialogParams* params);
bool canPresentShareDialog(OpenGraphActionShareDialogParams* params);
void presentShareDialog(ShareDialogParams* params, const Dialog::Callback& callback);
void presentShareDialog(OpenGraphActionShareDialogParams* params, const Dialog::Callback& callback);

}  // namespace platform
}  // namespace facebook
}  // namespace social
