/*
 * Sends a tweet to the Java side and holds its callback in one static slot until the answer comes.
 * The slot is filled before the Java call and emptied by onComplete, which also serves the local
 * failures, so the callback hears of a missing Java side or a thrown exception as
 * kErrorNoJavaSide.
 */
#include "social/facebook/TwitterAndroid.h"

#include "engine/Jni.h"
#include "engine/Log.h"
#include "social/facebook/Helper.h"

namespace social {
namespace twitter {

void Twitter::tweet(const std::string& message, const std::string& imagePath, const Callback& callback) {
  jni::TwitterAndroid::tweet(message, imagePath, callback);
}

}  // namespace twitter

namespace jni {

TwitterAndroid::Callback& TwitterAndroid::_currentCallback = *new TwitterAndroid::Callback();

void TwitterAndroid::tweet(const std::string& message, const std::string& imagePath, const Callback& callback) {
  if (_currentCallback) engine::log("TwitterAndroid::tweet - possible bug");
  _currentCallback = callback;

  JNIEnv* env = engine::JniHelper::getEnv();
  if (env == nullptr || !Helper::_initialized || Helper::jTwitterClassID == nullptr ||
      Helper::jTwitterTweetMethodID == nullptr) {
    engine::log("TwitterAndroid::tweet - the Java side is not available");
    if (_currentCallback) onComplete(kErrorNoJavaSide);
    return;
  }
  Helper::registerNatives(env);
  jstring text = Helper::string2jString(env, message);
  jstring path = Helper::string2jString(env, imagePath);
  env->CallStaticVoidMethod(Helper::jTwitterClassID, Helper::jTwitterTweetMethodID, text, path);
  bool thrown = Helper::checkException(env, "Twitter.tweet");
  if (path != nullptr) env->DeleteLocalRef(path);
  if (text != nullptr) env->DeleteLocalRef(text);
  // The second test avoids a refusal in the log when no callback was given or when the answer
  // already arrived during the Java call.
  if (thrown && _currentCallback) onComplete(kErrorNoJavaSide);
}

void TwitterAndroid::onComplete(int result) {
  if (!_currentCallback) {
    engine::log("TwitterAndroid::onComplete - refused an answer with no tweet pending");
    return;
  }
  // Emptied before the call: the callback may tweet again.
  Callback callback = std::move(_currentCallback);
  // A moved-from std::function has an unspecified value, so the slot is emptied explicitly;
  // isPending relies on that.
  _currentCallback = Callback();
  callback(result);
}

}  // namespace jni
}  // namespace social
