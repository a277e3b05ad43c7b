/*
 * Runs share dialogs, sign-in changes and Graph requests against the social network. Each function
 * starts its work and returns; answers arrive in callbacks, which mostly log them, while a posted
 * Open Graph story also adds a fish and a finished deauthorization closes the session. The two
 * plain shares test whether the native dialog can be presented and otherwise build a feed web
 * dialog. Sign-in state is not kept here: it is read from the active session or from the one
 * passed in.
 */
#include "SocialActions.h"

#include "engine/engine.h"
#include "settings/Settings.h"
#include "social/facebook/Dialog.h"
#include "social/facebook/GraphUser.h"
#include "social/facebook/OpenGraphAction.h"
#include "social/facebook/OpenGraphActionShareDialogParams.h"
#include "social/facebook/Request.h"
#include "social/facebook/Session.h"
#include "social/facebook/ShareDialogParams.h"
#include "social/facebook/WebDialog.h"
#include "social/utils/JsonUtils.h"

namespace shell {
namespace {

using engine::log;
using social::facebook::GraphObject;
using social::facebook::GraphUser;
using social::facebook::Session;

// Turns a dialog or request answer into log text; none stands in for a null result, so callers can
// pass the pointer on unchecked. The returned string is a temporary, so its c_str() may be used
// only within the same log call.
std::string describe(GraphObject* result, const char* none) {
  return result ? social::utils::JsonUtils::toJsonString(result->getValue()) : none;
}

}  // namespace

void shareLink(const char* link) {
  social::facebook::ShareDialogParams* params = social::facebook::ShareDialogParams::create();
  params->setLink(link);
  // The check needs the filled params, so the link is set first. The return inside this branch
  // keeps the web dialog from opening on top of the native one.
  if (social::facebook::Dialog::canPresent(params)) {
    social::facebook::Dialog::present(params, [](GraphObject* result, int error) {
      log("Share link dialog callback: result = %s\nerror = %d", describe(result, "(null)").c_str(), error);
    });
    return;
  }
  log("Cannot show share dialog, fallback to webview");
  auto* builder = new social::facebook::FeedDialogBuilder();
  // The fallback reads the link back from params, so both routes share the same address.
  builder->setLink(params->getLink())
      ->setDescription(params->getDescription())
      ->setTo("500031762948813")
      ->setCallback([](int error, const std::string& postId) {
        log("Share link web dialog result: error = %d, rid = %s", error, postId.c_str());
      });
  builder->build()->show();
  // The builder was made with new and is not autoreleased here, so this function gives up its own
  // reference once the dialog has been shown.
  builder->release();
}

// Works as shareLink does but fills in no content: the params stay as created, and the web builder
// receives only its callback.
void shareStatus() {
  social::facebook::ShareDialogParams* params = social::facebook::ShareDialogParams::create();
  if (social::facebook::Dialog::canPresent(params)) {
    social::facebook::Dialog::present(params, [](GraphObject* result, int error) {
      log("Share status dialog callback: result = %s\nerror = %d", describe(result, "(null)").c_str(), error);
    });
    return;
  }
  log("Cannot show share dialog, fallback to webview");
  auto* builder = new social::facebook::FeedDialogBuilder();
  builder->setCallback([](int error, const std::string& postId) {
    log("Share status web dialog result: error = %d, rid = %s", error, postId.c_str());
  });
  builder->build()->show();
  builder->release();
}

void shareOpenGraph(const std::function<void()>& onPosted) {
  social::facebook::OpenGraphActionShareDialogParams* params =
      social::facebook::OpenGraphActionShareDialogParams::create();
  params->setActionType("socialfb:catch");
  // Names the action property to preview, so it must stay equal to the key under which the fish
  // object is set on the action below.
  params->setPreviewPropertyName("fish");
  GraphObject* fish = GraphObject::createForPost();
  fish->set("type", "socialfb:fish");
  fish->set("title", "Selfish");
  fish->set("description", "The biggest fish in the sea!!!");
  social::facebook::OpenGraphAction* action = social::facebook::OpenGraphAction::create();
  action->set("fish", fish->getValue());
  params->setAction(action);
  // Unlike the two shares above there is no web fallback: the function ends without a log line,
  // and neither the fish nor onPosted follows.
  if (!social::facebook::Dialog::canPresent(params)) return;
  // The answer may come after the asking scene has gone: the fish is stored all the same, and
  // onPosted refreshes only a scene still shown.
  social::facebook::Dialog::present(params, [onPosted](GraphObject* result, int error) {
    log("Share status dialog callback: result = %s\nerror = %d", describe(result, "(null)").c_str(), error);
    // A null result, or a gesture other than "post", earns nothing; closing the dialog without
    // posting therefore leaves the fish count alone.
    if (result && result->getString("completionGesture") == "post") {
      // Stored before onPosted runs, so a scene that refreshes its count there already sees the
      // new fish.
      Settings::getInstance()->addFish(1);
      if (onPosted) onPosted();
    }
  });
}

void toggleSignIn(const char* caller) {
  Session* session = Session::peekActiveSession();
  if (!session) {
    log("%s - no social network session yet", caller);
    return;
  }
  // Every state other than open takes the else branch, so a session that was closed earlier is
  // opened again by the next call.
  if (session->isOpened()) {
    session->close();
  } else {
    session->open(true, {"user_friends"}, social::facebook::DEFAULT_AUDIENCE_EVERYONE,
                  social::facebook::LOGIN_BEHAVIOR_SSO_WITH_FALLBACK);
  }
}

void fetchInvitableFriends(const char* caller) {
  social::facebook::Request* request = social::facebook::Request::create("me/invitable_friends");
  // The caller's name is copied: the answer comes later.
  const std::string name = caller;
  request->setCallback([name](int error, GraphObject* result) {
    log("%s - error = %d", name.c_str(), error);
    // Both tests are needed before the list is read: the error may be set, and result is
    // dereferenced.
    if (error == 0 && result) {
      // The list is read and dropped: no scene shows invitable friends.
      engine::Vector<GraphUser*> users = result->getPropertyAsList<GraphUser>("data");
      (void)users;
    }
  });
  request->execute();
}

void fetchPermissions() {
  social::facebook::Request* request = social::facebook::Request::create("me/permissions");
  // The error number is ignored; a failed request shows up as "(error)" when it brings no result.
  request->setCallback(
      [](int, GraphObject* result) { log("Permissions = %s", describe(result, "(error)").c_str()); });
  request->execute();
}

// The session must not be null, and notify must not be empty: calling an empty std::function
// throws. notify runs only when the permission is already there; the outcome of a new request is
// not reported through it.
void requestPublish(Session* session, const std::function<void(const std::string&)>& notify) {
  if (session->hasPermission("publish_actions")) {
    notify("Publish action already granted");
    return;
  }
  session->requestPublishPermissions({"publish_actions"});
}

void deauthorize() {
  social::facebook::Request* request =
      social::facebook::Request::requestForDelete("me/permissions", [](int, bool success) {
        log("Delete request - success = %d", success ? 1 : 0);
        // The session is looked up when the answer arrives, not captured when asking, so one that
        // has gone by then is skipped. It is closed whatever success says.
        if (Session* session = Session::peekActiveSession()) session->close();
      });
  request->execute();
}

}  // namespace shell
