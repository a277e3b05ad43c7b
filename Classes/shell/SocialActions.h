#pragma once
// The social network actions the hub and the social sample scene both offer, written once.
// What differs between the two scenes comes in as arguments: the address shared, the name
// that opens a log line, how a message is shown and what is refreshed after a post. Checks
// for a signed-in player stay with each scene, which tells the player in its own way.
// Main thread only.

#include <functional>
#include <string>

namespace social {
namespace facebook {
class Session;
}  // namespace facebook
}  // namespace social

namespace shell {

// Shares the address through the share dialog, else through the feed web dialog.
void shareLink(const char* link);
// Opens the share dialog for a status, else the feed web dialog.
void shareStatus();
// Opens the "socialfb:catch" Open Graph dialog when it can be shown. A post stores one fish
// and then calls onPosted, which must not assume the caller's scene is still there.
void shareOpenGraph(const std::function<void()>& onPosted);

// Signs out when the session is open, else opens it with the "user_friends" permission.
// Without a session it only logs, its line opened by caller.
void toggleSignIn(const char* caller);
// Asks for the invitable friends; the answer's log line is opened by caller.
void fetchInvitableFriends(const char* caller);
// Asks for the granted permissions and logs them.
void fetchPermissions();
// Asks for "publish_actions" unless the session has it; then shows the message instead.
void requestPublish(social::facebook::Session* session, const std::function<void(const std::string&)>& notify);
// Withdraws the permissions and closes the session, if any, on the answer.
void deauthorize();

}  // namespace shell
