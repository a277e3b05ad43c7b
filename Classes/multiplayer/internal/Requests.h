// What the request operations share: the payload under construction and the record of a refusal.
#pragma once

#include <initializer_list>
#include <string>

#include "multiplayer/Records.h"
#include "multiplayer/RequestPayloads.h"

struct cJSON;

namespace Cloud::detail {

// One cJSON object whose members keep the order in which they are added, printed unformatted.
// Owns its tree.
class JsonRequest {
 public:
  JsonRequest();
  ~JsonRequest();
  JsonRequest(const JsonRequest&) = delete;
  JsonRequest& operator=(const JsonRequest&) = delete;

  JsonRequest& text(const char* key, const std::string& value);
  JsonRequest& number(const char* key, int value);
  JsonRequest& flag(const char* key, bool value);
  // The compact JSON text ("{}" for no members).
  std::string print() const;

 private:
  cJSON* root_;
};

// A default record of a listener method carrying only the client's own result code.
template <class Record>
Record refused(int result) {
  Record record;
  record.result = result;
  return record;
}

// bad_request when one of the texts cannot be carried by a JSON payload, else success.
inline int textsRefusal(std::initializer_list<const std::string*> texts) {
  for (const std::string* text : texts) {
    if (!fitsJsonText(*text)) return ResultCode::bad_request;
  }
  return ResultCode::success;
}

}  // namespace Cloud::detail
