// The control side of the Java stand-in social network (org.tessaroo.standin.Network), for tests and
// the runner: set up accounts and answers, act as the player on log-in screens and dialogs, inject
// raw deliveries as a faulty platform layer might, and read back what the native side sent.
//
// Every call goes through the running VM (JavaVm::start first) on the calling thread, which must be
// the engine's main thread. Answers are queued on the Java side and reach the native entry points
// only when the frame step drains them (JavaVm::drainMainLoop / the frame hook).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessaroo {
namespace java {

// The Java side's error codes (0 is success).
enum StandInError {
  kStandInOk = 0,
  kStandInCancelled = 1,
  kStandInFailed = 2,
  kStandInBadRequest = 100,
  kStandInNotSignedIn = 190,
  kStandInNoPermission = 200,
};

enum class LoginAnswer { Accept = 0, Refuse = 1, Cancel = 2, Wait = 3 };

// A snapshot of a Java Bundle: each key holds a string, a string array or a nested bundle.
struct BundleView {
  struct Entry {
    enum class Kind { String, StringArray, Bundle, Other } kind = Kind::Other;
    std::string text;
    std::vector<std::string> array;
    std::shared_ptr<BundleView> bundle;
  };
  std::vector<std::string> keys;  // insertion order
  std::map<std::string, Entry> entries;

  bool has(const std::string& key) const { return entries.count(key) != 0; }
  // The string under key, "" when absent or not a string.
  std::string string(const std::string& key) const;
};

class StandIn {
 public:
  // Set-up.
  static void reset();
  static void setAppId(const std::string& appId);
  static std::string appId();
  static void addAccount(const std::string& id, const std::string& name, const std::string& firstName = "",
                         const std::string& lastName = "", bool installed = true);
  static void addFriendship(const std::string& a, const std::string& b);
  static void setScore(const std::string& id, int score);
  static void setLoginAccount(const std::string& id);
  static void setLoginAnswer(LoginAnswer answer);
  static void setStoredLogin(const std::string& accountId, const std::vector<std::string>& permissions);
  static bool hasStoredLogin();
  static void setGrantPermissions(bool grant);
  static void setDuplicateCompletions(bool duplicate);
  static void setHoldRequests(bool hold);
  static void setShareDialogAvailable(bool available);
  static void setRequestFailure(const std::string& path, int error);  // "*": every path
  static void setRawAnswer(const std::string& path, const std::string& body);
  static void clearRequestFailures();
  static void setTweetResult(int result);
  // The last request id handed out (ids count up from it; reset() starts them at 1000).
  static int requestCounter();
  static void setRequestCounter(int counter);
  static void setHoldTweets(bool hold);
  static std::string addAppRequest(const std::string& fromId, const std::string& toId, const std::string& message,
                                   const std::string& data);

  // Acting as the player.
  static void acceptLogin();
  static void refuseLogin();
  static void cancelLogin();
  static bool loginPending();
  static void recreateActivity();
  // Recipients empty: the dialog's own "to". Returns the new request id ("" when none is open).
  static std::string sendRequestDialog(const std::vector<std::string>& recipients);
  static std::string publishFeedDialog();
  static void dismissDialog();
  static void cancelDialog();
  static void failDialog(int error);
  static std::string completeShareDialog();
  static void cancelShareDialog();
  static void failShareDialog(int error);
  static int releaseRequests();
  static int heldRequestCount();
  static void answerTweet(int result);

  // Raw deliveries; a null pointer is a null Java string or array.
  static void deliverInit(int state, const char* appId, const std::vector<std::string>* permissions);
  static void deliverUpdateState(int state, const std::vector<std::string>* permissions);
  static void deliverRequestCallback(long long code, int error, const char* text, const char* result);
  static void deliverDialogCallback(long long code, int error, const char* text, const char* result);
  static void deliverShareCallback(long long code, bool didCancel, const char* gesture, const char* postId, int error);
  static void deliverTweetCallback(int result);

  // What happened.
  static int state();
  static std::string signedInAccount();
  static std::string currentToken();
  static std::vector<std::string> currentPermissions();
  // Calls counted by name: "start", "open", "close", "request", "webDialog", "canPresentShareDialog",
  // "shareDialog", "shareActionDialog", "tweet", "displayInterstitial", "showAd", "hideAd", "shareImage".
  static int count(const std::string& what);
  static bool lastOpenAllowUi();
  static std::string lastOpenPermissions();
  static int lastOpenAudience();
  static int lastOpenBehavior();
  static std::vector<std::string> permissionRequests();
  static int callCount();
  static long long callCode(int i);
  static std::string callPath(int i);
  static int callMethod(int i);
  static BundleView callParams(int i);
  static long long lastCallCode();
  static int dialogCount();
  static int openDialogCount();
  static long long dialogCode(int i);
  static std::string dialogName(int i);
  static BundleView dialogParams(int i);
  static int shareDialogCount();
  static int openShareDialogCount();
  static long long shareDialogCode(int i);
  static std::string shareDialogKind(int i);
  static BundleView shareDialogParams(int i);
  static int tweetCount();
  static std::string tweetMessage(int i);
  static std::string tweetImagePath(int i);
  static int appRequestCount(const std::string& toId);
  static std::vector<std::string> appRequestIds(const std::string& toId);
  static std::string appRequestData(const std::string& id);
  static std::string appRequestFrom(const std::string& id);
  static std::string appRequestMessage(const std::string& id);
  static int pendingDeliveries();
};

}  // namespace java
}  // namespace tessaroo
