/*
 * Builds graph calls and runs them through the platform implementation. The factories wrap a typed
 * callback in one with the common (error, result) signature, which converts the raw result just
 * before the caller's function runs. execute wraps the callback once more, so that completion also
 * takes the request off the shared in-flight list. The reference held by that list lets a caller
 * execute an autoreleased request without keeping it.
 */
#include "social/facebook/Request.h"

#include "engine/Log.h"
#include "social/facebook/Assert_internal.h"
#include "social/facebook/GraphObject.h"
#include "social/facebook/GraphRequest.h"
#include "social/facebook/GraphScore.h"
#include "social/facebook/GraphUser.h"
#include "social/facebook/Platform_internal.h"
#include "social/facebook/Session.h"
#include "social/utils/StringUtils.h"

namespace social {
namespace facebook {

engine::Vector<Request*>& Request::_requests = *new engine::Vector<Request*>();

Request::Request() : _method(GET), _impl(platform::createRequestImpl()) {}

Request::Request(const std::string& graphPath) : Request() { _graphPath = graphPath; }

Request::Request(const std::string& graphPath, const engine::ValueMap& params, Method method, const Callback& callback)
    : Request() {
  _graphPath = graphPath;
  _params = params;
  _method = method;
  _callback = callback;
}

Request::~Request() { delete _impl; }

Request* Request::create(const std::string& graphPath) {
  Request* request = new Request(graphPath);
  request->autorelease();
  return request;
}

Request* Request::create(const std::string& graphPath, const engine::ValueMap& params, Method method,
                         const Callback& callback) {
  Request* request = new Request(graphPath, params, method, callback);
  request->autorelease();
  return request;
}

namespace {

// The list factories share one conversion: on success one T per element of "data".
template <typename T>
Request::Callback listCallback(const std::function<void(int, const engine::Vector<T*>&)>& callback) {
  // Returning an empty callback, not a wrapper around one, keeps the later test for a callback
  // meaningful and avoids calling an empty function.
  if (!callback) return Request::Callback();
  return [callback](int error, GraphObject* result) {
    // Stays empty on an error or a null result; the caller is still told, with the error code
    // beside the empty list.
    engine::Vector<T*> list;
    if (error == 0 && result != nullptr) list = result->getPropertyAsList<T>("data");
    callback(error, list);
  };
}

Request::Callback successCallback(const Request::SuccessCallback& callback) {
  if (!callback) return Request::Callback();
  // Success rests on the error code alone; the content of the answer is not looked at.
  return [callback](int error, GraphObject*) { callback(error, error == 0); };
}

}  // namespace

Request* Request::requestForMe(const UserCallback& callback) {
  Callback wrapped;
  if (callback) {
    wrapped = [callback](int error, GraphObject* result) {
      // Stays null on an error, so the caller must test the user before using it.
      GraphUser* user = nullptr;
      if (error == 0 && result != nullptr) user = GraphObject::castTo<GraphUser>(result);
      callback(error, user);
    };
  }
  return create("me", engine::ValueMap(), GET, wrapped);
}

Request* Request::requestForFriends(const UsersCallback& callback) {
  engine::ValueMap params;
  params["fields"] = engine::Value("id,name,installed,first_name,last_name");
  return create("me/friends", params, GET, listCallback<GraphUser>(callback));
}

Request* Request::requestForScores(const ScoresCallback& callback) {
  Session* session = Session::getActiveSession();
  // The path starts with the app id, so the active session must be initialised first: id "123"
  // gives "123/scores".
  std::string appId = session != nullptr ? session->getAppId() : std::string();
  FACEBOOK_ASSERT(!appId.empty(), "Request", "Request::requestForScores - check your code sir");
  return create(appId + "/scores", engine::ValueMap(), GET, listCallback<GraphScore>(callback));
}

Request* Request::requestForMyScore(const ScoresCallback& callback) {
  return create("me/score", engine::ValueMap(), GET, listCallback<GraphScore>(callback));
}

Request* Request::requestForAppRequests(const RequestsCallback& callback) {
  return create("me/apprequests", engine::ValueMap(), GET, listCallback<GraphRequest>(callback));
}

Request* Request::requestForDelete(const std::string& graphPath, const SuccessCallback& callback) {
  return create(graphPath, engine::ValueMap(), DELETE, successCallback(callback));
}

Request* Request::requestForPostScore(long score, const SuccessCallback& callback) {
  engine::ValueMap params;
  // The score travels as decimal text: 1500 is sent as "1500".
  params["score"] = engine::Value(utils::StringUtils::toString(score));
  return create("me/scores", params, POST, successCallback(callback));
}

void Request::execute() {
  // Adds one because this request joins the list only below.
  engine::log("Request::execute - executing %ld request(s)", static_cast<long>(_requests.size() + 1));
  FACEBOOK_ASSERT(!_requests.contains(this), "Request", "Fix me");
  // Joins the list before the platform call, so that a completion arriving during that call finds
  // the entry to remove.
  _requests.pushBack(this);
  Callback previous = _callback;
  Request* self = this;
  // The callback must be set before execute: replacing it while the request is in flight would
  // drop this wrapper, and with it the removal from the list. self is a plain pointer because a
  // counted one, stored in the request's own callback, would form a cycle.
  _callback = [previous, self](int error, GraphObject* result) {
    if (previous) previous(error, result);
    // The in-flight list may hold the only reference: nothing of self is used after this.
    _requests.eraseObject(self);
  };
  _impl->execute(this);
}

}  // namespace facebook
}  // namespace social

