/*
 * Hands each share-dialog call to the platform layer, where the type of the parameters picks the
 * overload. The form taking plain texts packs them into a parameters object and goes through the
 * same present(), so a shared link and its callback take one path either way.
 */
#include "social/facebook/Dialog.h"

#include "social/facebook/OpenGraphActionShareDialogParams.h"
#include "social/facebook/Platform_internal.h"
#include "social/facebook/ShareDialogParams.h"

namespace social {
namespace facebook {

bool Dialog::canPresent(ShareDialogParams* params) { return platform::canPresentShareDialog(params); }

bool Dialog::canPresent(OpenGraphActionShareDialogParams* params) { return platform::canPresentShareDialog(params); }

void Dialog::present(ShareDialogParams* params, const Callback& callback) {
  platform::presentShareDialog(params, callback);
}

void Dialog::present(OpenGraphActionShareDialogParams* params, const Callback& callback) {
  platform::presentShareDialog(params, callback);
}

void Dialog::presentShareLink(const std::string& link, const std::string& name, const std::string& caption,
                              const std::string& description, const std::string& picture, const Callback& callback) {
  // All five texts are set before present(), which passes the object on as it stands.
  ShareDialogParams* params = ShareDialogParams::create();
  params->setLink(link);
  params->setName(name);
  params->setCaption(caption);
  params->setDescription(description);
  params->setPicture(picture);
  present(params, callback);
}

}  // namespace facebook
}  // namespace social
