#pragma once
// An app request: "id", "from" (the sender's map) and "data" (the request's data: its JSON
// text as received, a map once parsed, holding the request type under "_t").

#include <string>

#include "social/facebook/GraphObject.h"
#include "social/facebook/GraphUser.h"

namespace social {
namespace facebook {

// The key of the request type inside an app request's data.
extern const std::string AppRequestsDataTypeKey;

// The kinds of life request, the integers under "_t": a friend gave a life, or asks for one.
// Requests of any other type (0 without data or without "_t") are no life request.
enum AppRequestType : int {
  AppRequestTypeSend = 2,
  AppRequestTypeAskFor = 3,
};

class GraphRequest : public GraphObject {
 public:
  // A new request over a copy of the value (autoreleased).
  static GraphRequest* create(const engine::Value& value);

  std::string getId() const;
  // A new user over "from" (autoreleased), or nullptr when there is none.
  GraphUser* getFrom() const;
  // A new object over "data" (autoreleased), or nullptr when there is none.
  GraphObject* getDataObject() const;
  // The text of "data" ("" when it is missing or already a map).
  std::string getDataString() const;
  // The integer under "_t" in the data (its text parsed); 0 without data or without "_t".
  int getType() const;
};

}  // namespace facebook
}  // namespace social
