/*
 * Holds the active log-in session: its state, app id, permissions and status callback.
 * initActiveSession comes first; it builds the session or, when called again, updates the existing
 * one in place. Calls that open, close or ask for permissions go straight to the platform
 * implementation and change no field here. updateState stores a new state and permissions, then
 * tells the status callback.
 */
#include "social/facebook/Session.h"

#include <algorithm>
#include <map>

#include "engine/Log.h"
#include "social/facebook/Assert_internal.h"
#include "social/facebook/Platform_internal.h"
#include "social/utils/StringUtils.h"

namespace social {
namespace facebook {
namespace {

// Built when the library is loaded; only serves the log lines.
const std::map<int, std::string> kStateNames = {
    {Session::CREATED, "CREATED"},
    {Session::CREATED_TOKEN_LOADED, "CREATED_TOKEN_LOADED"},
    {Session::OPENING, "OPENING"},
    {Session::OPENED, "OPENED"},
    {Session::OPENED_TOKEN_UPDATED, "OPENED_TOKEN_UPDATED"},
    {Session::CLOSED_LOGIN_FAILED, "CLOSED_LOGIN_FAILED"},
    {Session::CLOSED, "CLOSED"},
};

// A range test, so it relies on CREATED and CLOSED being the lowest and highest states.
bool validState(int state) { return state >= Session::CREATED && state <= Session::CLOSED; }

// A token update counts as open too, so moving between these two states is not a new sign-in.
bool openState(int state) { return state == Session::OPENED || state == Session::OPENED_TOKEN_UPDATED; }

}  // namespace

Session* Session::_activeSession = nullptr;

Session::Session()
    : _impl(platform::createSessionImpl()), _state(static_cast<State>(0)), _initialized(false) {}

Session::~Session() { delete _impl; }

std::string Session::stateName(int state) {
  auto it = kStateNames.find(state);
  // An unknown state gives an empty text, which leaves a gap in the log line but does not fail.
  return it == kStateNames.end() ? std::string() : it->second;
}

void Session::start() { platform::startSession(); }

void Session::initActiveSession(State state, const std::string& appId, const std::vector<std::string>& permissions) {
  FACEBOOK_ASSERT(validState(state), "Session", "Invalid state");
  if (_activeSession != nullptr) {
    // The activity was made anew and initialises again: the session and its listener stay, so
    // the social cache keeps hearing about the log-in. The listener hears of a change.
    Session* session = _activeSession;
    engine::log("Session::initActiveSession - the session exists already, updating it");
    // Compared before the fields are overwritten, otherwise no change would ever be seen. The app
    // id takes no part, so a new id alone does not call the listener.
    bool changed = session->_state != state || session->_permissions != permissions;
    session->_state = state;
    session->_appId = appId;
    session->_permissions = permissions;
    // Whatever happened while the activity was gone, the account may not be the one before.
    ++session->_signInCount;
    if (changed && session->_statusCallback) session->_statusCallback(session, nullptr);
    return;
  }
  Session* session = new Session();
  _activeSession = session;
  session->init(state, appId, std::vector<std::string>(permissions));
}

Session* Session::getActiveSession() {
  // Callers must run after initActiveSession; until then the pointer is null.
  FACEBOOK_ASSERT(_activeSession != nullptr, "Session", "Try to get activeSession before it is initialized ?");
  return _activeSession;
}

void Session::init(State state, const std::string& appId, const std::vector<std::string>& permissions) {
  FACEBOOK_ASSERT(!_initialized, "Session", "Must be initialized only once");
  FACEBOOK_ASSERT(!appId.empty(), "Session", "Application ID must not be empty");
  engine::log("Session::init - state = %s, appid = %s", stateName(state).c_str(), appId.c_str());
  engine::log("Session::init - permissions = [%s]", utils::StringUtils::join(permissions, ",").c_str());
  _initialized = true;
  // Must come before the state is assigned, since it compares the old state with the new. A
  // session that starts out as OPENED is thereby counted as a sign-in.
  noteSignIn(_state, state);
  _state = state;
  _appId = appId;
  _permissions = permissions;
}

void Session::setStatusCallback(const StatusCallback& callback) { _statusCallback = callback; }

void Session::open(bool allowUi, const std::vector<std::string>& permissions, DefaultAudience audience,
                   LoginBehavior behavior) {
  // Only forwards the request: the state seen by callers stays the same until updateState or
  // initActiveSession sets another.
  _impl->open(allowUi, permissions, audience, behavior);
}

void Session::close() { _impl->close(); }

void Session::requestReadPermissions(const std::vector<std::string>& permissions) {
  _impl->requestReadPermissions(permissions);
}

void Session::requestPublishPermissions(const std::vector<std::string>& permissions) {
  _impl->requestPublishPermissions(permissions);
}

void Session::updateState(State state, const std::vector<std::string>& permissions, SessionError* error) {
  FACEBOOK_ASSERT(validState(state), "Session", "Invalid state");
  engine::log("Session::updateState - state = %s", stateName(state).c_str());
  engine::log("Session::updateState - permissions = (%s)", utils::StringUtils::join(permissions, ",").c_str());
  // The count and the fields are brought up to date before the callback runs, so a listener that
  // queries the session sees the new state and permissions.
  noteSignIn(_state, state);
  _state = state;
  _permissions = permissions;
  if (_statusCallback) {
    // A copy: the listener may replace the callback while it runs.
    StatusCallback callback = _statusCallback;
    callback(this, error);
  }
}

bool Session::hasPermission(const std::string& permission) const {
  // An exact, case-sensitive match against the permissions last stored.
  return std::find(_permissions.begin(), _permissions.end(), permission) != _permissions.end();
}

void Session::noteSignIn(State previous, State next) {
  // Counts only the step from not open to open. OPENING to OPENED adds one, OPENED to
  // OPENED_TOKEN_UPDATED adds none, and CLOSED to OPENED adds one again.
  if (openState(next) && !openState(previous)) ++_signInCount;
}

}  // namespace facebook
}  // namespace social
