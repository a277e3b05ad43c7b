/*
 * Shows web dialogs through Java and matches each answer to its caller by number. The show method
 * stores the callback under a fresh code and sends that code along; onDialogComplete takes the
 * callback out again and runs it with the parsed result. Failures on the native side go the same
 * way, with an empty result, so no entry stays behind for them.
 */
#include "social/facebook/WebDialogAndroid.h"

#include "engine/Jni.h"
#include "engine/Log.h"
#include "social/facebook/Helper.h"
#include "social/facebook/Pending_internal.h"
#include "social/utils/JsonUtils.h"

namespace social {
namespace jni {

int32_t WebDialogAndroid::_requestCode = 0;
std::map<int32_t, social::facebook::WebDialog::Callback>& WebDialogAndroid::_callbacks =
    *new std::map<int32_t, social::facebook::WebDialog::Callback>();

void WebDialogAndroid::show(social::facebook::WebDialog* dialog) {
  engine::log("WebDialogAndroid::show - showing dialog #%ld...", static_cast<long>(_requestCode) + 1);
  int32_t code = detail::nextCode(_requestCode);
  social::facebook::WebDialog::Callback callback = dialog->getCallback();
  // Stored before the Java call, so that an answer delivered during that call finds it. Without a
  // callback nothing is stored, and the later completion is logged as refused.
  if (callback) _callbacks[code] = callback;

  JNIEnv* env = engine::JniHelper::getEnv();
  if (env == nullptr || !Helper::_initialized || Helper::jWebDialogClassID == nullptr ||
      Helper::jWebDialogShowMethodID == nullptr) {
    engine::log("WebDialogAndroid::show - the Java side is not available, dialog #%ld failed", static_cast<long>(code));
    onDialogComplete(code, kErrorNoJavaSide, std::string(), std::string());
    return;
  }
  Helper::registerNatives(env);
  jstring name = Helper::string2jString(env, dialog->getDialog());
  jobject bundle = Helper::valueMap2jBundle(env, dialog->getParams());
  env->CallStaticVoidMethod(Helper::jWebDialogClassID, Helper::jWebDialogShowMethodID, static_cast<jlong>(code), name,
                            bundle);
  bool thrown = Helper::checkException(env, "WebDialog.show");
  if (bundle != nullptr) env->DeleteLocalRef(bundle);
  if (name != nullptr) env->DeleteLocalRef(name);
  // If Java answered before it threw, the code has already left the table and this completion is
  // refused, so the callback does not run twice.
  if (thrown) onDialogComplete(code, kErrorNoJavaSide, std::string(), std::string());
}

void WebDialogAndroid::onDialogComplete(int64_t requestCode, int error, const std::string& text,
                                        const std::string& result) {
  (void)text;
  social::facebook::WebDialog::Callback callback;
  // The entry is gone before the callback runs, so the callback may show another dialog.
  if (!detail::takeCallback(_callbacks, requestCode, "WebDialogAndroid::onDialogComplete", callback)) return;
  engine::ValueMap map;
  if (!result.empty() && !utils::JsonUtils::parse(result, map)) {
    engine::log("WebDialogAndroid::onDialogComplete - the result is no JSON, handed over as an empty map");
  }
  callback(error, map);
}

}  // namespace jni
}  // namespace social
