#pragma once
// One call to the social network's graph: a path ("me", "me/apprequests"), parameters, a method
// and a callback that receives the result as a graph object. The Java side carries the call out
// through the platform implementation (RequestImpl) and brings the result back.
//
// An executed request keeps itself alive in the in-flight list until its completion has run its
// callback; a completion that never comes keeps it there for good. The factories build the
// system's graph calls and turn the raw result into users, scores, app requests or a success
// flag. Main thread only; the callback runs inside the bridge's completion entry point.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Ref.h"
#include "engine/Value.h"

namespace social {
namespace facebook {

class GraphObject;
class GraphUser;
class GraphScore;
class GraphRequest;
class RequestImpl;

class Request : public engine::Ref {
 public:
  // Handed to the Java side unchanged.
  enum Method : int32_t { GET = 0, POST = 1, DELETE = 2 };

  // (error, result): the Java side's error code (0 success) and the result's JSON as a graph
  // object (an empty map when the answer was no JSON object).
  using Callback = std::function<void(int, GraphObject*)>;
  using UserCallback = std::function<void(int, GraphUser*)>;
  using UsersCallback = std::function<void(int, const engine::Vector<GraphUser*>&)>;
  using ScoresCallback = std::function<void(int, const engine::Vector<GraphScore*>&)>;
  using RequestsCallback = std::function<void(int, const engine::Vector<GraphRequest*>&)>;
  using SuccessCallback = std::function<void(int, bool)>;

  Request();
  explicit Request(const std::string& graphPath);
  Request(const std::string& graphPath, const engine::ValueMap& params, Method method, const Callback& callback);
  ~Request() override;

  // A new GET request without params or callback (autoreleased, not executed).
  static Request* create(const std::string& graphPath);
  static Request* create(const std::string& graphPath, const engine::ValueMap& params, Method method,
                         const Callback& callback);

  // The factories: new autoreleased requests, not executed. An empty callback leaves the
  // request's callback empty.
  static Request* requestForMe(const UserCallback& callback);
  static Request* requestForFriends(const UsersCallback& callback);
  static Request* requestForScores(const ScoresCallback& callback);
  static Request* requestForMyScore(const ScoresCallback& callback);
  static Request* requestForAppRequests(const RequestsCallback& callback);
  static Request* requestForDelete(const std::string& graphPath, const SuccessCallback& callback);
  static Request* requestForPostScore(long score, const SuccessCallback& callback);

  const std::string& getGraphPath() const { return _graphPath; }
  const engine::ValueMap& getParams() const { return _params; }
  Method getMethod() const { return _method; }
  const Callback& getCallback() const { return _callback; }
  void setGraphPath(const std::string& graphPath) { _graphPath = graphPath; }
  void setParams(const engine::ValueMap& params) { _params = params; }
  void setMethod(Method method) { _method = method; }
  void setCallback(const Callback& callback) { _callback = callback; }

  // Sends the request; it stays in the in-flight list until its completion.
  void execute();

  // Requests executed and not yet completed (an entry per execution).
  static std::size_t inFlightCount() { return _requests.size(); }

 private:
  Method _method;
  std::string _graphPath;
  engine::ValueMap _params;
  Callback _callback;
  RequestImpl* _impl;

  // Never destroyed: requests may still be in flight when the process ends.
  static engine::Vector<Request*>& _requests;
};

// The platform side of a request.
class RequestImpl {
 public:
  virtual ~RequestImpl() = default;
  virtual void execute(Request* request) = 0;
};

}  // namespace facebook
}  // namespace social
