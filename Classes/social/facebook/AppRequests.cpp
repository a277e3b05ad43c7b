/*
 * Fetches app requests, turns their data text into maps and holds them in a store keyed by request
 * id, from which graph requests are built on demand. fetchAppRequests notes the session's sign-in
 * count when it asks and passes a successful answer to didFetchAppRequests if that count still
 * holds. The store carries a sign-in count of its own: storing and lookups first call
 * forgetOtherSignIns, which compares it with the active session and empties the store on a
 * mismatch. clearRequest and purgeData skip that check.
 */
#include "social/facebook/AppRequests.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "social/data/Data.h"
#include "social/facebook/GraphRequest.h"
#include "social/facebook/Request.h"
#include "social/facebook/Session.h"
#include "social/utils/JsonUtils.h"
#include "social/utils/ValueUtils.h"

namespace social {
namespace facebook {

const std::string FacebookRequestsDidFetchNotification = "FacebookRequestsDidFetchNotification";

namespace {

// All requests sit in one map under this key, so clearing the key drops them together.
const char* const kRequestsKey = "__requests__";

// Id "42" gives "__requests__/42". Callers check usableId first, because a separator inside the id
// would address a deeper entry.
std::string requestPath(const std::string& requestId) { return std::string(kRequestsKey) + "/" + requestId; }

// An id the key paths can address and a stored file can keep apart from other ids: anything
// else came from a broken or hostile answer.
bool usableId(const std::string& id) { return !id.empty() && utils::isKeyPiece(id); }

// The sign-in the store may hold data for: none while there is no session or it has closed.
bool signInOver(const Session* session, unsigned int storeSignIn) {
  // The null test must come first. The count catches a change of user between two calls: a store
  // filled at count 1 is over once the session reads 2, although that session is open.
  return session == nullptr || session->isClosed() || session->getSignInCount() != storeSignIn;
}

// What a log line shows of a request, which came from outside.
std::string describe(const engine::Value& value) {
  return engine::printable(value.getDescription(), AppRequests::kLoggedBytes);
}

void postFetched() {
  engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(FacebookRequestsDidFetchNotification,
                                                                             nullptr);
}

}  // namespace

AppRequests* AppRequests::_instance = nullptr;

AppRequests* AppRequests::getInstance() {
  if (_instance == nullptr) _instance = new AppRequests();
  return _instance;
}

// This constructor of the store sets no path, so the save() calls below return false and write no
// file.
AppRequests::AppRequests() : _data(new social::data::Data(engine::ValueMap())) {
  const Session* session = Session::peekActiveSession();
  _storeSignIn = session != nullptr ? session->getSignInCount() : 0;
}

AppRequests::~AppRequests() { _data->release(); }

void AppRequests::forgetOtherSignIns() {
  const Session* session = Session::peekActiveSession();
  if (!signInOver(session, _storeSignIn)) return;
  // With nothing stored there is nothing to drop, so repeated calls during a closed session log no
  // further lines.
  if (!_data->get(kRequestsKey).isNull()) {
    engine::log("AppRequests - the session closed or the user changed; stored requests dropped");
    purgeData();
  }
  // A closed session keeps the count it had; the next sign-in raises it.
  if (session != nullptr) _storeSignIn = session->getSignInCount();
}

void AppRequests::fetchAppRequests(const FetchCallback& callback) {
  const Session* session = Session::peekActiveSession();
  // Kept by value in the callback, so the answer is compared with the sign-in that asked, not with
  // the one current when it arrives.
  unsigned int issuedSignIn = session != nullptr ? session->getSignInCount() : 0;
  AppRequests* self = this;
  Request* request = Request::requestForAppRequests(
      [self, callback, issuedSignIn](int error, const engine::Vector<GraphRequest*>& requests) {
        const Session* now = Session::peekActiveSession();
        bool stale = now == nullptr || now->isClosed() || now->getSignInCount() != issuedSignIn;
        if (stale) {
          engine::log("AppRequests::fetchAppRequests - answer for an earlier sign-in dropped");
          engine::Vector<GraphRequest*> none;
          // A stale answer still completes the call, with an empty list. The error is passed on
          // unchanged, so a caller can see error 0 with no requests.
          if (callback) callback(error, none);
        } else {
          // Storing comes before the callback and the event, so both find the new requests in the
          // store. A failed fetch leaves the store as it was.
          if (error == 0) self->didFetchAppRequests(requests);
          if (callback) callback(error, requests);
        }
        postFetched();
      });
  request->execute();
}

void AppRequests::didFetchAppRequests(const engine::Vector<GraphRequest*>& requests) {
  // Must run before anything is stored: it drops the previous user's requests and moves the store
  // to the current sign-in count.
  forgetOtherSignIns();
  int stored = 0;
  for (GraphRequest* request : requests) {
    std::string text = request->getDataString();
    // 255 characters of at most 4 bytes take 1020 bytes, so valid data passes; 1024 bytes are
    // accepted and 1025 refused.
    if (text.size() > kMaxDataBytes) {
      engine::log("AppRequests::didFetchAppRequests - request data of %zu bytes refused (at most %zu): \"%s\"",
                  text.size(), kMaxDataBytes, engine::printable(text, kLoggedBytes).c_str());
      request->clear("data");
      // Emptying the local text skips the parsing below. The request itself is still stored if its
      // id is usable.
      text.clear();
    } else {
      engine::log("AppRequests::didFetchAppRequests - data str = %s", engine::printable(text, kLoggedBytes).c_str());
    }
    if (!text.empty()) {
      engine::ValueMap data;
      if (utils::JsonUtils::parse(text, data)) {
        // A missing type is only logged; the request is kept, parsed data included.
        if (data.find(AppRequestsDataTypeKey) == data.end()) {
          engine::log("AppRequests::didFetchAppRequests - request data with no type (be aware) %s",
                      describe(request->getValue()).c_str());
        }
        // Changes the request object itself, so the fetch callback, which runs later with the same
        // objects, sees the map instead of the text.
        request->set("data", engine::Value(data));
        engine::log("AppRequests::didFetchAppRequests - parsed data = %s", describe(engine::Value(data)).c_str());
      } else {
        engine::log("AppRequests::didFetchAppRequests - non JSON request data (cleared) %s",
                    describe(request->getValue()).c_str());
        request->clear("data");
      }
    }
    std::string id = request->getId();
    if (!usableId(id)) {
      engine::log("AppRequests::didFetchAppRequests - request without a usable id refused");
      // Skips this request alone; the others in the answer are still stored.
      continue;
    }
    _data->set(requestPath(id), request->getValue());
    ++stored;
  }
  if (stored > 0) _data->save();
}

engine::Vector<GraphRequest*> AppRequests::getRequests() {
  forgetOtherSignIns();
  engine::Vector<GraphRequest*> list;
  const engine::Value& all = _data->get(kRequestsKey);
  // The value is null, not an empty map, until a first request is stored and again after a purge.
  if (all.getType() != engine::Value::Type::MAP) return list;
  for (const auto& entry : all.asValueMap()) list.pushBack(GraphRequest::create(entry.second));
  return list;
}

engine::Vector<GraphRequest*> AppRequests::getRequests(int type) {
  engine::Vector<GraphRequest*> list;
  // Goes through getRequests(), so the sign-in check applies here too.
  for (GraphRequest* request : getRequests()) {
    // The data object is tested first because data that was missing, too long or not JSON leaves a
    // request without one.
    if (request->getDataObject() != nullptr && request->getType() == type) list.pushBack(request);
  }
  return list;
}

GraphRequest* AppRequests::getRequest(const std::string& requestId) {
  forgetOtherSignIns();
  if (!usableId(requestId)) return nullptr;
  const engine::Value& found = _data->get(requestPath(requestId));
  return found.isNull() ? nullptr : GraphRequest::create(found);
}

void AppRequests::clearRequest(GraphRequest* request) {
  if (request == nullptr) return;
  clearRequest(request->getId());
}

void AppRequests::clearRequest(const std::string& requestId) {
  if (!usableId(requestId)) {
    engine::log("AppRequests::clearRequest - no such request id");
    return;
  }
  // The empty callback means a failed delete goes unnoticed. The local entry is removed
  // regardless, and a later fetch that still lists the request stores it again.
  Request::requestForDelete(requestId, Request::SuccessCallback())->execute();
  _data->clear(requestPath(requestId));
  _data->save();
}

// Must not call forgetOtherSignIns, which calls this function: with requests still stored the two
// would recurse without end.
void AppRequests::purgeData() {
  _data->clear(kRequestsKey);
  _data->save();
}

}  // namespace facebook
}  // namespace social
