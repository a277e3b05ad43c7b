#include "social/facebook/DialogAndroid.h"

#include "engine/Jni.h"
#include "engine/Log.h"
#include "social/facebook/GraphObject.h"
#include "social/facebook/Helper.h"
#include "social/facebook/OpenGraphActionShareDialogParams.h"
#include "social/facebook/Pending_internal.h"
#include "social/facebook/ShareDialogParams.h"
#include "social/utils/JsonUtils.h"

namespace social {
namespace jni {

int32_t DialogAndroid::_requestCode = 0;
std::map<int32_t, social::facebook::Dialog::Callback>& DialogAndroid::_callbacks =
    *new std::map<int32_t, social::facebook::Dialog::Callback>();

namespace {

bool askCanPresent(jmethodID method) {
  JNIEnv* env = engine::JniHelper::getEnv();
  if (env == nullptr || Helper::jDialogClassID == nullptr || method == nullptr) {
    engine::log("DialogAndroid::canPresent - the Java side is not available");
    return false;
  }
  jboolean can = env->CallStaticBooleanMethod(Helper::jDialogClassID, method);
  if (Helper::checkException(env, "Dialog.canPresentShareDialog")) return false;
  return can == JNI_TRUE;
}

void presentWith(jmethodID method, const engine::Value& params, const social::facebook::Dialog::Callback& callback) {
  engine::log("DialogAndroid::show - showing dialog #%ld...", static_cast<long>(DialogAndroid::_requestCode) + 1);
  int32_t code = detail::nextCode(DialogAndroid::_requestCode);
  if (callback) DialogAndroid::_callbacks[code] = callback;

  JNIEnv* env = engine::JniHelper::getEnv();
  if (env == nullptr || !Helper::_initialized || Helper::jDialogClassID == nullptr || method == nullptr) {
    engine::log("DialogAndroid::show - the Java side is not available, dialog #%ld failed", static_cast<long>(code));
    DialogAndroid::onDialogComplete(code, false, std::string(), std::string(), kErrorNoJavaSide);
    return;
  }
  Helper::registerNatives(env);
  engine::ValueMap map =
      params.getType() == engine::Value::Type::MAP ? params.asValueMap() : engine::ValueMap();
  jobject bundle = Helper::valueMap2jBundle(env, map);
  env->CallStaticVoidMethod(Helper::jDialogClassID, method, static_cast<jlong>(code), bundle);
  bool thrown = Helper::checkException(env, "Dialog.present");
  if (bundle != nullptr) env->DeleteLocalRef(bundle);
  if (thrown) DialogAndroid::onDialogComplete(code, false, std::string(), std::string(), kErrorNoJavaSide);
}

}  // namespace

bool DialogAndroid::canPresent(social::facebook::ShareDialogParams*) {
  return askCanPresent(Helper::jDialogCanPresentShareDialogMethodID);
}

bool DialogAndroid::canPresent(social::facebook::OpenGraphActionShareDialogParams*) {
  return askCanPresent(Helper::jDialogCanPresentShareActionDialogMethodID);
}

void DialogAndroid::present(social::facebook::ShareDialogParams* params,
                            const social::facebook::Dialog::Callback& callback) {
  presentWith(Helper::jDialogPresentShareDialogMethodID, params != nullptr ? params->getValue() : engine::Value(),
              callback);
}

void DialogAndroid::present(social::facebook::OpenGraphActionShareDialogParams* params,
                            const social::facebook::Dialog::Callback& callback) {
  if (params != nullptr) {
    social::facebook::OpenGraphAction* action = params->getAction();
    // Only an action map is turned into text: presenting the same parameters again finds the
    // text already there and sends it as it is.
    if (action != nullptr && action->getValue().getType() == engine::Value::Type::MAP) {
      params->set("action", engine::Value(utils::JsonUtils::toJsonString(action->getValue().asValueMap())));
    }
  }
  presentWith(Helper::jDialogPresentShareActionDialogMethodID, params != nullptr ? params->getValue() : engine::Value(),
              callback);
}

void DialogAndroid::onDialogComplete(int64_t requestCode, bool didCancel, const std::string& completionGesture,
                                     const std::string& postId, int error) {
  social::facebook::Dialog::Callback callback;
  if (!detail::takeCallback(_callbacks, requestCode, "DialogAndroid::onDialogComplete", callback)) return;
  engine::ValueMap map;
  map["didCancel"] = engine::Value(didCancel);
  map["completionGesture"] = engine::Value(completionGesture);
  map["postId"] = engine::Value(postId);
  callback(social::facebook::GraphObject::create(engine::Value(map)), error);
}

}  // namespace jni
}  // namespace social
