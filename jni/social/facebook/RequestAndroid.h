#pragma once
// The request's platform side: numbers each call, keeps its callback under the number until the
// Java side answers through Request.nativeCallback, and runs it then. A completion is honoured
// only for a number that this class handed out and that is still waiting; any other (never
// issued, already completed, out of range) is refused and logged. Main thread only.

#include <cstdint>
#include <map>
#include <string>

#include "social/facebook/Request.h"

namespace social {
namespace jni {

class RequestAndroid : public social::facebook::RequestImpl {
 public:
  void execute(social::facebook::Request* request) override;

  // The Java side's answer: the result text is parsed as JSON and handed over as a graph object
  // (an empty map when it is no JSON object). The text argument is not used.
  static void onRequestComplete(int64_t requestCode, int error, const std::string& text, const std::string& result);

  // Calls waiting for their answer.
  static std::size_t pendingCount() { return _callbacks.size(); }

  static int32_t _requestCode;
  static std::map<int32_t, social::facebook::Request::Callback>& _callbacks;
};

}  // namespace jni
}  // namespace social
