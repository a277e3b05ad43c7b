#pragma once
// The player's log-in with the social network, as the application's Java side reports it.
//
// There is one session per process, the active session. The Java side creates it through its
// native initialisation entry point (answering start()) and reports every change through its
// update entry point; the session stores what it is told and tells its one listener, the status
// callback. The log-in itself, log-out and permission requests are forwarded to the platform
// implementation (SessionImpl) and change nothing here until the Java side reports back.
// Created once and never destroyed; main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace social {
namespace facebook {

class SessionImpl;
class SessionError;  // only declared: every reported change passes none

// Handed to the Java side unchanged. The system opens with the audience 3 and the behaviour 0
// (the player's log-in) or 3 (the silent reopening of a stored log-in).
enum DefaultAudience : int32_t {
  DEFAULT_AUDIENCE_NONE = 0,
  DEFAULT_AUDIENCE_ONLY_ME = 1,
  DEFAULT_AUDIENCE_FRIENDS = 2,
  DEFAULT_AUDIENCE_EVERYONE = 3,
};

enum LoginBehavior : int32_t {
  LOGIN_BEHAVIOR_SSO_WITH_FALLBACK = 0,
  LOGIN_BEHAVIOR_SSO_ONLY = 1,
  LOGIN_BEHAVIOR_SUPPRESS_SSO = 2,
  LOGIN_BEHAVIOR_SILENT = 3,
};

class Session {
 public:
  // Any 32-bit value can be stored; only 1 to 7 have names and meaning (0: not initialised).
  enum State : int32_t {
    CREATED = 1,
    CREATED_TOKEN_LOADED = 2,
    OPENING = 3,
    OPENED = 4,
    OPENED_TOKEN_UPDATED = 5,
    CLOSED_LOGIN_FAILED = 6,
    CLOSED = 7,
  };

  using StatusCallback = std::function<void(Session*, SessionError*)>;

  Session();
  virtual ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Asks the Java side to start its session handling; it answers with the initialisation.
  static void start();
  // Called only by the Java side's initialisation entry point. The first call creates the active
  // session; a later one (the activity was made anew) updates the existing session and keeps its
  // status callback.
  static void initActiveSession(State state, const std::string& appId, const std::vector<std::string>& permissions);
  // The active session; nullptr (and the assertion logged) before the Java side's initialisation.
  static Session* getActiveSession();
  // The same without the assertion, for code that must cope with no session yet.
  static Session* peekActiveSession() { return _activeSession; }

  // Stores the three values and marks the session initialised; the status callback is not called.
  void init(State state, const std::string& appId, const std::vector<std::string>& permissions);
  void setStatusCallback(const StatusCallback& callback);

  void open(bool allowUi, const std::vector<std::string>& permissions, DefaultAudience audience,
            LoginBehavior behavior);
  void close();
  void requestReadPermissions(const std::vector<std::string>& permissions);
  void requestPublishPermissions(const std::vector<std::string>& permissions);

  // Called only by the Java side's update entry point: stores the state and the permissions and
  // calls the status callback (on every update, also when nothing changed).
  void updateState(State state, const std::vector<std::string>& permissions, SessionError* error);

  State getState() const { return _state; }
  const std::string& getAppId() const { return _appId; }
  const std::vector<std::string>& getPermissions() const { return _permissions; }
  bool isOpened() const { return _state == OPENED || _state == OPENED_TOKEN_UPDATED; }
  bool isClosed() const { return _state == CLOSED_LOGIN_FAILED || _state == CLOSED; }
  bool hasPermission(const std::string& permission) const;

  // Counts the sign-ins seen by this process: it grows when the session turns open from a state
  // that was not open, and when the Java side initialises the session again. Stores of one
  // account's data compare it to tell that the signed-in user may have changed.
  unsigned int getSignInCount() const { return _signInCount; }

  // The name of a state for the log lines; "" for a number without one.
  static std::string stateName(int state);

 private:
  void noteSignIn(State previous, State next);

  StatusCallback _statusCallback;
  SessionImpl* _impl;
  std::vector<std::string> _permissions;
  State _state;
  std::string _appId;
  bool _initialized;
  unsigned int _signInCount = 0;

  static Session* _activeSession;
};

// The platform side of a session (the Android implementation forwards to the Java side).
class SessionImpl {
 public:
  virtual ~SessionImpl() = default;
  virtual void open(bool allowUi, const std::vector<std::string>& permissions, DefaultAudience audience,
                    LoginBehavior behavior) = 0;
  virtual void close() = 0;
  virtual void requestReadPermissions(const std::vector<std::string>& permissions) = 0;
  virtual void requestPublishPermissions(const std::vector<std::string>& permissions) = 0;
};

}  // namespace facebook
}  // namespace social
