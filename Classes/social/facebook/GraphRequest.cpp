/*
 * Reads an app request out of its value map through the base class's typed lookups.
 */
#include "social/facebook/GraphRequest.h"

namespace social {
namespace facebook {

const std::string AppRequestsDataTypeKey = "_t";

GraphRequest* GraphRequest::create(const engine::Value& value) {
  GraphRequest* request = new GraphRequest();
  request->init(value);
  request->autorelease();
  return request;
}

std::string GraphRequest::getId() const { return getString("id"); }

GraphUser* GraphRequest::getFrom() const { return getProperty<GraphUser>("from"); }

GraphObject* GraphRequest::getDataObject() const { return getProperty<GraphObject>("data"); }

std::string GraphRequest::getDataString() const { return getString("data"); }

// The type sits one level down, inside "data", so missing data gives 0 before the nested lookup.
// That matches neither AppRequestTypeSend (2) nor AppRequestTypeAskFor (3).
int GraphRequest::getType() const {
  const engine::Value& data = get("data");
  if (data.isNull()) return 0;
  return utils::ValueGetter::getInt(data, AppRequestsDataTypeKey);
}

}  // namespace facebook
}  // namespace social
