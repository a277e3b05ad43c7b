/*
 * Keeps a stored copy of the signed-in user, friends and scores in step with the session.
 * getInstance() attaches to the session or has the scheduler keep looking for it; status changes
 * then lead to a "me" request, and fetched profiles and scores pass a sign-in check before they
 * reach the store. The getters build new objects from the store and wait for no request. Lambdas
 * that may outlive the cache hold a weak copy of its token and test that before using their plain
 * pointer.
 */
#include "social/facebook/Facebook.h"

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Value.h"
#include "social/data/Data.h"
#include "social/facebook/GraphScore.h"
#include "social/facebook/GraphUser.h"
#include "social/facebook/Request.h"
#include "social/facebook/Session.h"
#include "social/utils/FileUtils.h"
#include "social/utils/ValueUtils.h"

namespace social {
namespace facebook {

const std::string FacebookLoginStatusChangedNotification = "FacebookLoginStatusChangedNotification";
const std::string FacebookUserDetailDidFetchNotification = "FacebookUserDetailDidFetchNotification";
const std::string FacebookFriendsDidFetchNotification = "FacebookFriendsDidFetchNotification";
const std::string FacebookScoresDidFetchNotification = "FacebookScoresDidFetchNotification";

const char* const Facebook::kFileName = "facebook.plist";

Facebook* Facebook::_instance = nullptr;

namespace {

const char* const kProfilesKey = "__profiles__";
const char* const kUserIdKey = "__user_id__";
const char* const kDirtyScoreKey = "__dirty_score__";
const char* const kScoreKey = "score";
const char* const kInstalledKey = "installed";
const char* const kWatchKey = "Facebook::watchForSession";
// Names tried for the copy of a file whose contents have the wrong shape.
constexpr int kMaxAsideNames = 100;

// "/" separates the steps of a key path: the profile of 1002 lies at "__profiles__/1002" and its
// score at "__profiles__/1002/score".
std::string profilePath(const std::string& uid) { return std::string(kProfilesKey) + "/" + uid; }

std::string scorePath(const std::string& uid) { return profilePath(uid) + "/" + kScoreKey; }

// An id holding "/" would address keys inside another profile, and one holding a zero byte
// could not be saved apart from another ("1002" and "1002\0x" would be one profile after a
// reload); such an answer is broken or hostile and is not stored.
bool storableId(const std::string& uid) { return utils::isKeyPiece(uid); }

bool isMap(const engine::Value& value) { return value.getType() == engine::Value::Type::MAP; }

bool isScalarText(const engine::Value& value) {
  const engine::Value::Type type = value.getType();
  return type == engine::Value::Type::STRING || type == engine::Value::Type::INTEGER;
}

// A copy of a graph object's map; an empty map when it holds something else.
engine::Value mapOf(const GraphObject* object) {
  // Callers add keys to the result; as it is a copy, the object later given to a callback keeps
  // the map it came with.
  if (object != nullptr && isMap(object->getValue())) return object->getValue();
  return engine::Value(engine::ValueMap());
}

// Whether a loaded store has the shape the cache writes. Missing keys are fine.
bool wellFormed(social::data::Data* data) {
  // The three keys are checked one by one. Profiles must be a map of maps: {"1002": {}} passes,
  // {"1002": 5} fails. What a profile holds inside is not checked.
  const engine::Value& profiles = data->get(kProfilesKey);
  if (!profiles.isNull()) {
    if (!isMap(profiles)) return false;
    for (const auto& entry : profiles.asValueMap()) {
      if (!isMap(entry.second)) return false;
    }
  }
  const engine::Value& userId = data->get(kUserIdKey);
  if (!userId.isNull() && !isScalarText(userId)) return false;
  const engine::Value& dirty = data->get(kDirtyScoreKey);
  if (!dirty.isNull() && !isScalarText(dirty)) return false;
  return true;
}

// The cache reads what it can of a file with the wrong shape and rewrites the file at its
// next save; a copy of the file as it was is kept beside it first.
void keepCopyAside(const std::string& path) {
  engine::FileUtils* files = engine::FileUtils::getInstance();
  bool read = false;
  const std::string bytes = files->getStringFromFile(path, &read);
  if (!read) return;
  // The first free name is taken: "facebook.plist.invalid", then "facebook.plist.invalid.2" and so
  // on to ".100". Earlier copies are skipped, not overwritten, and with all hundred names taken no
  // copy is made.
  for (int n = 1; n <= kMaxAsideNames; ++n) {
    const std::string aside = path + ".invalid" + (n > 1 ? "." + std::to_string(n) : std::string());
    if (files->isFileExist(aside)) continue;
    if (files->writeStringToFile(bytes, aside)) {
      engine::log("Facebook: %s holds values of the wrong kind; using what can be read, a copy is kept as %s",
                  path.c_str(), aside.c_str());
    }
    return;
  }
}

}  // namespace

Facebook* Facebook::getInstance() {
  if (_instance == nullptr) {
    // Assigned before the session is looked at: attaching may post an event whose listeners
    // ask for the cache again.
    _instance = new Facebook();
    if (!_instance->attachSession()) _instance->watchForSession();
  }
  return _instance;
}

void Facebook::destroyInstance() {
  Facebook* cache = _instance;
  // Cleared before the delete, so a getInstance() reached from the destructor would not hand out
  // the object being destroyed. Without an instance, deleting null does nothing.
  _instance = nullptr;
  delete cache;
}

Facebook::Facebook()
    : _status(STATUS_NOT_OPEN),
      _data(nullptr),
      _fetchFlags(0),
      _alive(std::make_shared<int>(0)) {
  const std::string path = utils::FileUtils::getDocumentPath(kFileName);
  _data = new social::data::Data(engine::ValueMap(), path);
  // This has to come before the first save(), which writes over the file.
  if (engine::FileUtils::getInstance()->isFileExist(path) && !wellFormed(_data)) keepCopyAside(path);
}

Facebook::~Facebook() {
  // Expires the token first: callbacks still held by requests, the session or the scheduler find
  // it gone and return.
  _alive.reset();
  if (engine::Director* director = engine::Director::peekInstance()) {
    director->getScheduler()->unschedule(kWatchKey, this);
  }
  Session* session = Session::peekActiveSession();
  // Only the session this cache attached to loses its callback; another active session is left
  // alone.
  if (session != nullptr && session == _session) session->setStatusCallback(Session::StatusCallback());
  _data->release();
}

// ---- Following the session ---------------------------------------------------------------

bool Facebook::attachSession() {
  // getUser(), getFriends() and the fetches call this on each use, so it returns at once when the
  // callback already sits on the active session. A different session object is attached anew.
  Session* session = Session::peekActiveSession();
  if (session == nullptr) return false;
  if (session == _session) return true;
  // Set before the steps below, because sessionStatusCallback() posts an event whose listeners may
  // call getUser() and so come back here; they then take the early return instead of attaching
  // twice.
  _session = session;
  if (engine::Director* director = engine::Director::peekInstance()) {
    director->getScheduler()->unschedule(kWatchKey, this);
  }
  std::weak_ptr<int> alive = _alive;
  Facebook* self = this;
  session->setStatusCallback([alive, self](Session* s, SessionError* error) {
    if (!alive.expired()) self->sessionStatusCallback(s, error);
  });
  if (_startWanted) {
    // Cleared first, so one pending start() is used up by one session and a later session is not
    // opened because of it.
    _startWanted = false;
    startNow(session);
  }
  // A session that appeared already open or closed has changed state unseen: catch up.
  if (session->isOpened() || session->isClosed()) sessionStatusCallback(session, nullptr);
  return true;
}

void Facebook::watchForSession() {
  engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
  // Without a session, each getUser() or fetch comes here again; one scheduled watch is enough.
  // attachSession() removes it once a session appears.
  if (scheduler->isScheduled(kWatchKey, this)) return;
  std::weak_ptr<int> alive = _alive;
  Facebook* self = this;
  scheduler->schedule(
      [alive, self](float) {
        if (!alive.expired()) self->attachSession();
      },
      this, 0.0f, false, kWatchKey);
}

void Facebook::start() {
  if (!attachSession()) {
    watchForSession();
    _startWanted = true;
    engine::log("Facebook::start - no session yet; a stored log-in is reopened when the session appears");
    return;
  }
  startNow(_session);
}

void Facebook::startNow(Session* session) {
  // Only a session with a loaded token is opened. One that is already open or closed is left as it
  // is, so a second start() on an open session does nothing.
  if (session->getState() != Session::CREATED_TOKEN_LOADED) return;
  session->open(false, std::vector<std::string>(), DEFAULT_AUDIENCE_EVERYONE, LOGIN_BEHAVIOR_SILENT);
}

void Facebook::sessionStatusCallback(Session* session, SessionError*) {
  if (session != nullptr && session->isOpened()) {
    const bool haveUser = !storedUserId().empty();
    _status = haveUser ? STATUS_USER_STORED : STATUS_OPEN_NO_USER;
    // With a stored user, "me" is asked for once per sign-in: a further state change in sign-in 3
    // finds _checkedSignIn at 3 and sends nothing. Without one, each callback with an open session
    // asks again, so a failed request gets another chance.
    if (!haveUser || session->getSignInCount() != _checkedSignIn) checkSignedInUser(session);
  } else {
    _status = STATUS_NOT_OPEN;
  }
  // A session that is merely not open yet keeps the stored data; only a closed one empties it.
  // Both the status and the purge come before the event, so listeners read the new state.
  if (session != nullptr && session->isClosed()) purgeData();
  post(FacebookLoginStatusChangedNotification);
}

void Facebook::checkSignedInUser(Session* session) {
  // Recorded when the request goes out, not when it is answered, so with a stored user a state
  // change in between does not ask twice.
  _checkedSignIn = session->getSignInCount();
  const unsigned int issued = _checkedSignIn;
  std::weak_ptr<int> alive = _alive;
  Facebook* self = this;
  Request::requestForMe([alive, self, issued](int error, GraphUser* user) {
    if (alive.expired()) return;
    if (error != 0 || user == nullptr) {
      engine::log("Facebook - the signed-in user could not be fetched (error = %d)", error);
      return;
    }
    if (!self->signInStillCurrent(issued)) {
      engine::log("Facebook - the user of an earlier sign-in arrived late; not stored");
      return;
    }
    self->didFetchUserDetail(user);
    // Set after the user is stored: from here on getUser() gives out the profile for this sign-in.
    self->_confirmedSignIn = issued;
  })->execute();
}

unsigned int Facebook::currentSignIn() const {
  const Session* session = Session::peekActiveSession();
  return session != nullptr ? session->getSignInCount() : 0;
}

bool Facebook::signInStillCurrent(unsigned int issued) const {
  const Session* session = Session::peekActiveSession();
  // A request issued in sign-in 3 and answered in sign-in 4 fails the count. A closed session
  // fails even with an equal count, so a late answer cannot refill the store that purgeData()
  // emptied.
  return session != nullptr && !session->isClosed() && session->getSignInCount() == issued;
}

void Facebook::post(const std::string& eventName) {
  engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName, nullptr);
}

// ---- Reading the cache ---------------------------------------------------------------------

std::string Facebook::storedUserId() const {
  const engine::Value& value = _data->get(kUserIdKey);
  return isScalarText(value) ? value.asString() : std::string();
}

GraphUser* Facebook::getUser() {
  if (!attachSession()) watchForSession();
  const std::string id = storedUserId();
  if (id.empty()) return nullptr;
  // Until "me" has answered for this sign-in the stored user may be somebody else.
  const Session* session = Session::peekActiveSession();
  // The counts matter for an open session only; before it opens, the stored user is still given
  // out.
  if (session != nullptr && session->isOpened() && session->getSignInCount() != _confirmedSignIn) return nullptr;
  const engine::Value& profile = _data->get(profilePath(id));
  if (!isMap(profile)) return nullptr;
  return GraphUser::create(profile);
}

engine::Vector<GraphUser*> Facebook::getFriends() {
  if (!attachSession()) watchForSession();
  engine::Vector<GraphUser*> friends;
  const engine::Value& profiles = _data->get(kProfilesKey);
  if (!isMap(profiles)) return friends;
  const std::string id = storedUserId();
  for (const auto& entry : profiles.asValueMap()) {
    // The user's own profile shares this map, so it is left out by id; entries that are no map are
    // skipped.
    if (entry.first == id || !isMap(entry.second)) continue;
    friends.pushBack(GraphUser::create(entry.second));
  }
  return friends;
}

GraphUser* Facebook::getFriend(const std::string& uid) {
  const engine::Value& profile = _data->get(profilePath(uid));
  if (!isMap(profile)) return nullptr;
  return GraphUser::create(profile);
}

// ---- Fetches ---------------------------------------------------------------------------------

void Facebook::fetchUserDetails(const UserDetailsCallback& callback) {
  if (!attachSession()) watchForSession();
  // One bit per kind lets different fetches overlap: with user details and scores under way the
  // flags are 1 | 4 = 5, and fetchFriends(), testing 2, still goes ahead.
  if (_fetchFlags & FETCH_USER_DETAILS) {
    engine::log("%s", "Facebook::fetchUserDetails - another request is in progress");
    return;
  }
  _fetchFlags |= FETCH_USER_DETAILS;
  const unsigned int issued = currentSignIn();
  std::weak_ptr<int> alive = _alive;
  Facebook* self = this;
  Request::requestForMe([alive, self, issued, callback](int error, GraphUser* user) {
    if (alive.expired()) return;
    if (error == 0 && user != nullptr) {
      if (self->signInStillCurrent(issued)) {
        self->didFetchUserDetail(user);
        self->_confirmedSignIn = issued;
        self->post(FacebookUserDetailDidFetchNotification);
      } else {
        engine::log("Facebook::fetchUserDetails - the answer belongs to an earlier sign-in; not stored");
        // The callback then gets error 0 with a null user, so it must test the pointer as well as
        // the error.
        user = nullptr;
      }
    }
    if (callback) callback(error, user);
    // Cleared after the callback and the event, so a fetchUserDetails() made from either is
    // refused.
    self->_fetchFlags &= ~FETCH_USER_DETAILS;
  })->execute();
}

void Facebook::fetchFriends(const FriendsCallback& callback) {
  if (!attachSession()) watchForSession();
  if (_fetchFlags & FETCH_FRIENDS) {
    engine::log("%s", "Facebook::fetchFriends - another request is in progress");
    return;
  }
  _fetchFlags |= FETCH_FRIENDS;
  const unsigned int issued = currentSignIn();
  std::weak_ptr<int> alive = _alive;
  Facebook* self = this;
  Request::requestForFriends([alive, self, issued, callback](int error, const engine::Vector<GraphUser*>& friends) {
    if (alive.expired()) return;
    bool stale = false;
    if (error == 0) {
      stale = !self->signInStillCurrent(issued);
      if (stale) {
        engine::log("Facebook::fetchFriends - the answer belongs to an earlier sign-in; not stored");
      } else {
        self->didFetchFriends(friends);
      }
    }
    if (callback) callback(error, stale ? engine::Vector<GraphUser*>() : friends);
    // Falls after the callback but before the event: a listener may fetch friends again, the
    // callback may not. The event goes out after errors and stale answers too.
    self->_fetchFlags &= ~FETCH_FRIENDS;
    self->post(FacebookFriendsDidFetchNotification);
  })->execute();
}

void Facebook::fetchScores(const ScoresCallback& callback) {
  if (!attachSession()) watchForSession();
  if (_fetchFlags & FETCH_SCORES) {
    engine::log("%s", "Facebook::fetchScores - another request is in progress");
    return;
  }
  _fetchFlags |= FETCH_SCORES;
  const unsigned int issued = currentSignIn();
  std::weak_ptr<int> alive = _alive;
  Facebook* self = this;
  Request::requestForScores([alive, self, issued, callback](int error, const engine::Vector<GraphScore*>& scores) {
    if (alive.expired()) return;
    bool stale = false;
    if (error == 0) {
      stale = !self->signInStillCurrent(issued);
      if (stale) {
        engine::log("Facebook::fetchScores - the answer belongs to an earlier sign-in; not stored");
      } else {
        self->didFetchScores(scores);
      }
    }
    // A stale answer arrives as error 0 with an empty list, the same as for friends.
    if (callback) callback(error, stale ? engine::Vector<GraphScore*>() : scores);
    self->_fetchFlags &= ~FETCH_SCORES;
    self->post(FacebookScoresDidFetchNotification);
  })->execute();
}

// ---- The score upload ------------------------------------------------------------------------

void Facebook::postScore(long score) {
  // Marked as waiting before anything is sent, so an error in either request leaves it in place.
  // The posted score is read first: for 300, a posted 500 clears the mark and sends nothing, while
  // a posted 200 or an empty list leads to doPostScore(300).
  setDirtyScore(score);
  std::weak_ptr<int> alive = _alive;
  Facebook* self = this;
  Request::requestForMyScore([alive, self, score](int error, const engine::Vector<GraphScore*>& scores) {
    if (alive.expired() || error != 0) return;
    if (!scores.empty() && scores.front()->getScore() >= score) {
      self->clearDirtyScore();
    } else {
      self->doPostScore(score);
    }
  })->execute();
}

void Facebook::doPostScore(long score) {
  std::weak_ptr<int> alive = _alive;
  Facebook* self = this;
  Request::requestForPostScore(score, [alive, self](int, bool success) {
    if (!alive.expired() && success) self->clearDirtyScore();
  })->execute();
}

void Facebook::setDirtyScore(long score) { _data->set(kDirtyScoreKey, score); }

long Facebook::getDirtyScore() { return _data->getLong(kDirtyScoreKey); }

void Facebook::clearDirtyScore() { _data->clear(kDirtyScoreKey); }

// ---- Store updates ---------------------------------------------------------------------------

void Facebook::repairProfiles() {
  // Runs before a profile is written below this key. A missing key is left alone; only a value of
  // another kind is replaced, by an empty map.
  const engine::Value& profiles = _data->get(kProfilesKey);
  if (profiles.isNull() || isMap(profiles)) return;
  engine::log("Facebook: \"%s\" held no map; the profiles start anew", kProfilesKey);
  _data->set(kProfilesKey, engine::Value(engine::ValueMap()));
}

void Facebook::saveUserDetail(GraphUser* user) {
  if (user == nullptr) return;
  const std::string id = user->getId();
  if (!storableId(id)) {
    engine::log("Facebook::saveUserDetail - refused a user id holding \"/\" or a zero byte");
    return;
  }
  engine::Value copy = mapOf(user);
  // Read before set() replaces the whole profile, so a score from an earlier scores fetch survives
  // new user details. A score of 0 adds no key.
  const long score = _data->getLong(scorePath(id));
  if (score != 0) utils::ValueSetter::set(copy, kScoreKey, score);
  utils::ValueSetter::set(copy, kInstalledKey, true);
  repairProfiles();
  _data->set(profilePath(id), copy);
  _data->set(kUserIdKey, id);
  _data->save();
}

void Facebook::didFetchUserDetail(GraphUser* user) {
  if (user == nullptr) return;
  // Must be read before saveUserDetail() overwrites it. With "1001" stored, an answer for "1001"
  // keeps the cached friends and one for "1002" drops them.
  const std::string stored = storedUserId();
  if (!stored.empty() && stored != user->getId()) {
    // Another account signed in: nothing of the previous one may be shown to it.
    engine::log("Facebook - the signed-in user changed; the cached profiles are dropped");
    purgeData();
  }
  saveUserDetail(user);
  _status = STATUS_USER_STORED;
}

void Facebook::saveFriend(GraphUser* user) {
  if (user == nullptr) return;
  const std::string id = user->getId();
  if (!storableId(id)) {
    engine::log("Facebook::saveFriend - refused a user id holding \"/\" or a zero byte");
    return;
  }
  engine::Value copy = mapOf(user);
  // Carries the score over from the old profile, which the new map replaces as a whole; a friends
  // fetch after a scores fetch thus keeps the scores.
  utils::ValueSetter::set(copy, kScoreKey, static_cast<long>(_data->getLong(scorePath(id))));
  repairProfiles();
  _data->set(profilePath(id), copy);
}

void Facebook::didFetchFriends(const engine::Vector<GraphUser*>& friends) {
  // Adds and updates only: a friend absent from the answer keeps the stored profile. One save()
  // serves the whole list.
  for (GraphUser* user : friends) saveFriend(user);
  _data->save();
}

void Facebook::didFetchScores(const engine::Vector<GraphScore*>& scores) {
  for (GraphScore* entry : scores) {
    GraphUser* user = entry != nullptr ? entry->getUser() : nullptr;
    if (user == nullptr) {
      engine::log("Facebook::didFetchScores - a score entry without a user is skipped");
      continue;
    }
    const std::string id = user->getId();
    if (!storableId(id)) {
      engine::log("Facebook::didFetchScores - refused a user id holding \"/\" or a zero byte");
      continue;
    }
    const long score = entry->getScore();
    // A known profile has only its score changed, so its other details stay. Otherwise the user
    // inside the score entry becomes the profile.
    if (isMap(_data->get(profilePath(id)))) {
      _data->set(scorePath(id), score);
    } else {
      engine::Value copy = mapOf(user);
      utils::ValueSetter::set(copy, kInstalledKey, true);
      utils::ValueSetter::set(copy, kScoreKey, score);
      // Needed in this branch only: a profile found as a map shows that its parent is one.
      repairProfiles();
      _data->set(profilePath(id), copy);
    }
  }
  _data->save();
}

void Facebook::purgeData() {
  // The dirty score is not among the cleared keys, so it outlasts a sign-out or a change of user.
  _data->clear(kProfilesKey);
  _data->clear(kUserIdKey);
  _data->save();
}

}  // namespace facebook
}  // namespace social
