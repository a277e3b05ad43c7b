#pragma once
// The cache of what the game knows about the signed-in social network user and the user's
// friends: their profiles, kept in "facebook.plist" in the writable folder, the user's id and
// a score waiting to be posted. It follows the active session through the session's status
// callback, fetches the user's details, the friends and the scores with graph requests, and
// tells the scenes about every change through four named events (no payload).
//
// Store keys: "__profiles__" (user id -> profile map), "__user_id__" (the signed-in user's
// id), "__dirty_score__" (decimal text). A file with wrong types or missing keys gives an
// empty or partial cache; an unreadable file is kept aside by the value store.
//
// The session is made by the Java side, possibly after the cache: until it exists the cache
// counts as signed out, calls nothing through it, and attaches its status callback as soon as
// it appears (a start() asked for in the meantime then runs). On every new sign-in the cache
// asks for "me"; until that answer has confirmed the stored user, getUser() gives none, and an
// answer with another id purges what the cache holds before the new user is stored, so a new
// account is never greeted with the old one's name. Answers that arrive after the session
// closed or another sign-in began are not stored.
//
// A process-wide singleton, made on first use; main thread only (the status callback and the
// completions run inside the JNI bridge's entry points on the engine's main thread).

#include <functional>
#include <memory>
#include <string>

#include "engine/Ref.h"

namespace social {
namespace data {
class Data;
}
namespace facebook {

class GraphUser;
class GraphScore;
class Session;
class SessionError;

extern const std::string FacebookLoginStatusChangedNotification;
extern const std::string FacebookUserDetailDidFetchNotification;
extern const std::string FacebookFriendsDidFetchNotification;
extern const std::string FacebookScoresDidFetchNotification;

class Facebook {
 public:
  using UserDetailsCallback = std::function<void(int, GraphUser*)>;
  using FriendsCallback = std::function<void(int, const engine::Vector<GraphUser*>&)>;
  using ScoresCallback = std::function<void(int, const engine::Vector<GraphScore*>&)>;

  // status: 1 no open session, 2 open but the user's details not yet known, 3 details stored.
  enum Status { STATUS_NOT_OPEN = 1, STATUS_OPEN_NO_USER = 2, STATUS_USER_STORED = 3 };
  // Bits of the fetch flags: a fetch of that kind is in progress.
  enum FetchFlag { FETCH_USER_DETAILS = 1, FETCH_FRIENDS = 2, FETCH_SCORES = 4 };

  static const char* const kFileName;

  static Facebook* getInstance();
  // Drops the singleton (the engine's shutdown, tests): the session's status callback is
  // emptied and answers still in flight are ignored when they come.
  static void destroyInstance();

  virtual ~Facebook();
  Facebook(const Facebook&) = delete;
  Facebook& operator=(const Facebook&) = delete;

  // Re-opens a remembered log-in silently when the session is token-loaded; without a session
  // yet, does so when it appears.
  void start();

  // The signed-in user over a copy of the stored profile (autoreleased), or none.
  GraphUser* getUser();
  // Every stored profile but the user's, each a new user (no defined order).
  engine::Vector<GraphUser*> getFriends();
  // The stored profile of uid as a new user, or none.
  GraphUser* getFriend(const std::string& uid);

  // Guarded fetches: refused (logged, callback not called) while one of the kind is in
  // progress. The callback may be empty.
  void fetchUserDetails(const UserDetailsCallback& callback);
  void fetchFriends(const FriendsCallback& callback);
  void fetchScores(const ScoresCallback& callback);

  // The score upload: kept as the dirty score until the social network has it.
  void postScore(long score);
  void doPostScore(long score);
  void setDirtyScore(long score);
  long getDirtyScore();
  void clearDirtyScore();

  // The session's status callback (the error is not used).
  void sessionStatusCallback(Session* session, SessionError* error);

  // Store updates.
  void saveUserDetail(GraphUser* user);
  void saveFriend(GraphUser* user);
  void didFetchUserDetail(GraphUser* user);
  void didFetchFriends(const engine::Vector<GraphUser*>& friends);
  void didFetchScores(const engine::Vector<GraphScore*>& scores);
  void purgeData();

  int getStatus() const { return _status; }
  int getFetchFlags() const { return _fetchFlags; }
  // True once the status callback sits on the active session.
  bool isAttached() const { return _session != nullptr; }

 private:
  Facebook();

  // Attaches to the active session once it exists; true when attached.
  bool attachSession();
  void watchForSession();
  void startNow(Session* session);
  // Asks for "me" to confirm (or replace) the stored user for the current sign-in.
  void checkSignedInUser(Session* session);
  // The stored user's id ("" when none).
  std::string storedUserId() const;
  // The profiles map, made anew when the file held something else under its key.
  void repairProfiles();
  // The sign-in a request is issued under; 0 without a session.
  unsigned int currentSignIn() const;
  // An answer for a sign-in that is over must not be stored.
  bool signInStillCurrent(unsigned int issued) const;
  void post(const std::string& eventName);

  int _status;
  social::data::Data* _data;
  int _fetchFlags;

  Session* _session = nullptr;
  bool _startWanted = false;
  // The sign-in "me" was last asked for and the one whose answer confirmed the stored user.
  unsigned int _checkedSignIn = 0;
  unsigned int _confirmedSignIn = 0;
  // Completions hold this weakly: an answer after destroyInstance() finds it expired.
  std::shared_ptr<int> _alive;

  static Facebook* _instance;
};

}  // namespace facebook
}  // namespace social
