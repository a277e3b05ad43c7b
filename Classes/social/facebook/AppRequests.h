#pragma once
// The app requests that friends sent to the signed-in user (lives given, lives asked for):
// fetched from the social network, their "data" text parsed so the type ("_t") can be read,
// kept in memory by request id, handed out as graph requests, and deleted on the social network
// and locally once the game has dealt with them. Nothing is written to a file.
//
// The store belongs to one sign-in: it is emptied when the session has closed or a new sign-in
// has happened since it was filled, and a fetch answer that arrives after such a change is not
// stored, so one account's gifts never pay out to another.
//
// A process-wide singleton, made on first use and never destroyed; main thread only.

#include <cstddef>
#include <functional>
#include <string>

#include "engine/Ref.h"

namespace social {
namespace data {
class Data;
}
namespace facebook {

class GraphRequest;

// Posted (no payload) when a fetch has ended, on success and on failure alike.
extern const std::string FacebookRequestsDidFetchNotification;

class AppRequests {
 public:
  using FetchCallback = std::function<void(int, const engine::Vector<GraphRequest*>&)>;

  // The social network takes at most 255 characters of data with a request; this many bytes
  // hold any such text in UTF-8. Longer data came from a broken or hostile answer: it is
  // dropped from its request (which then has no type) and logged.
  static constexpr std::size_t kMaxDataBytes = 1024;
  // What a log line shows of a request's data or of the request.
  static constexpr std::size_t kLoggedBytes = 200;

  static AppRequests* getInstance();
  virtual ~AppRequests();
  AppRequests(const AppRequests&) = delete;
  AppRequests& operator=(const AppRequests&) = delete;

  // Fetches "me/apprequests"; on success stores the answer, then calls the callback (may be
  // empty) and posts the event. Every call makes a request.
  void fetchAppRequests(const FetchCallback& callback);
  // Stores a fetch answer: each request's data text parsed into a map (dropped when it is no
  // JSON or longer than kMaxDataBytes, kept as it came when empty), replacing a stored request
  // of the same id.
  void didFetchAppRequests(const engine::Vector<GraphRequest*>& requests);

  // New autoreleased graph requests over copies of the stored ones, in no defined order.
  engine::Vector<GraphRequest*> getRequests();
  // Those whose data object exists and whose "_t" equals type.
  engine::Vector<GraphRequest*> getRequests(int type);
  // A new graph request over the stored one, or nullptr.
  GraphRequest* getRequest(const std::string& requestId);

  // Deletes the request on the social network (outcome not looked at) and here at once.
  void clearRequest(GraphRequest* request);
  void clearRequest(const std::string& requestId);
  // Removes every stored request.
  void purgeData();

 private:
  AppRequests();
  // Empties the store when the sign-in it was filled under is over.
  void forgetOtherSignIns();

  social::data::Data* _data;
  unsigned int _storeSignIn = 0;

  static AppRequests* _instance;
};

}  // namespace facebook
}  // namespace social
