#include "social/facebook/RequestAndroid.h"

#include "engine/Jni.h"
#include "engine/Log.h"
#include "social/facebook/GraphObject.h"
#include "social/facebook/Helper.h"
#include "social/facebook/Pending_internal.h"
#include "social/utils/JsonUtils.h"

namespace social {
namespace jni {

int32_t RequestAndroid::_requestCode = 0;
std::map<int32_t, social::facebook::Request::Callback>& RequestAndroid::_callbacks =
    *new std::map<int32_t, social::facebook::Request::Callback>();

namespace {

// The answer as a map: a cancel, an empty or null answer, or text that is no JSON object all
// give the empty map, so a callback never reads through a null value.
engine::ValueMap resultMap(const std::string& result, const char* who) {
  engine::ValueMap map;
  if (result.empty() || !utils::JsonUtils::parse(result, map)) {
    if (!result.empty()) engine::log("%s - the result is no JSON, handed over as an empty map", who);
  }
  return map;
}

}  // namespace

void RequestAndroid::execute(social::facebook::Request* request) {
  engine::log("RequestAndroid::execute - executing request #%ld...", static_cast<long>(_requestCode) + 1);
  int32_t code = detail::nextCode(_requestCode);
  social::facebook::Request::Callback callback = request->getCallback();
  if (callback) _callbacks[code] = callback;

  JNIEnv* env = engine::JniHelper::getEnv();
  if (env == nullptr || !Helper::_initialized || Helper::jRequestClassID == nullptr ||
      Helper::jRequestRequestMethodID == nullptr) {
    // Without the Java side the answer would never come; fail the call now so the request
    // leaves the in-flight list and its owner hears of it. Nothing of the request is used after
    // this, as the completion may free it.
    engine::log("RequestAndroid::execute - the Java side is not available, request #%ld failed",
                static_cast<long>(code));
    onRequestComplete(code, kErrorNoJavaSide, std::string(), std::string());
    return;
  }
  Helper::registerNatives(env);
  jstring path = Helper::string2jString(env, request->getGraphPath());
  jobject bundle = Helper::valueMap2jBundle(env, request->getParams());
  env->CallStaticVoidMethod(Helper::jRequestClassID, Helper::jRequestRequestMethodID, static_cast<jlong>(code), path,
                            bundle, static_cast<jint>(request->getMethod()));
  bool thrown = Helper::checkException(env, "Request.request");
  if (bundle != nullptr) env->DeleteLocalRef(bundle);
  if (path != nullptr) env->DeleteLocalRef(path);
  if (thrown) onRequestComplete(code, kErrorNoJavaSide, std::string(), std::string());
}

void RequestAndroid::onRequestComplete(int64_t requestCode, int error, const std::string& text,
                                       const std::string& result) {
  (void)text;
  social::facebook::Request::Callback callback;
  if (!detail::takeCallback(_callbacks, requestCode, "RequestAndroid::onRequestComplete", callback)) return;
  social::facebook::GraphObject* object =
      social::facebook::GraphObject::create(engine::Value(resultMap(result, "RequestAndroid::onRequestComplete")));
  callback(error, object);
}

}  // namespace jni
}  // namespace social
