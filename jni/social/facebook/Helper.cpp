#include "social/facebook/Helper.h"

#include "engine/Jni.h"
#include "engine/Log.h"

namespace social {
namespace jni {

bool Helper::_initialized = false;

jclass Helper::jObjectClassID = nullptr;
jclass Helper::jBundleClassID = nullptr;
jclass Helper::jSessionClassID = nullptr;
jclass Helper::jRequestClassID = nullptr;
jclass Helper::jWebDialogClassID = nullptr;
jclass Helper::jStringClassID = nullptr;
jclass Helper::jDialogClassID = nullptr;
jclass Helper::jTwitterClassID = nullptr;

jmethodID Helper::jBundleConstructor = nullptr;
jmethodID Helper::jBundlePutStringMethodID = nullptr;
jmethodID Helper::jBundlePutBundleMethodID = nullptr;
jmethodID Helper::jBundlePutStringArrayMethodID = nullptr;
jmethodID Helper::jRequestRequestMethodID = nullptr;
jmethodID Helper::jWebDialogShowMethodID = nullptr;
jmethodID Helper::jDialogCanPresentShareDialogMethodID = nullptr;
jmethodID Helper::jDialogCanPresentShareActionDialogMethodID = nullptr;
jmethodID Helper::jDialogPresentShareDialogMethodID = nullptr;
jmethodID Helper::jDialogPresentShareActionDialogMethodID = nullptr;
jmethodID Helper::jTwitterTweetMethodID = nullptr;

namespace {

// A global reference to the class, replacing (and releasing) an earlier one; nullptr, logged,
// when the class is missing.
void cacheClass(JNIEnv* env, jclass& slot, const char* name) {
  if (slot != nullptr) {
    env->DeleteGlobalRef(slot);
    slot = nullptr;
  }
  jclass local = env->FindClass(name);
  if (local == nullptr) {
    Helper::checkException(env, name);
    engine::log("social::jni::Helper - class %s not found", name);
    return;
  }
  slot = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
}

jmethodID method(JNIEnv* env, jclass cls, const char* name, const char* signature, bool isStatic) {
  if (cls == nullptr) return nullptr;
  jmethodID id = isStatic ? env->GetStaticMethodID(cls, name, signature) : env->GetMethodID(cls, name, signature);
  if (id == nullptr) {
    Helper::checkException(env, name);
    engine::log("social::jni::Helper - method %s%s not found", name, signature);
  }
  return id;
}

}  // namespace

bool Helper::checkException(JNIEnv* env, const char* what) {
  if (env == nullptr || !env->ExceptionCheck()) return false;
  engine::log("social::jni - Java exception in %s", what);
  env->ExceptionDescribe();
  env->ExceptionClear();
  return true;
}

void Helper::initialize(JNIEnv* env) {
  if (_initialized) engine::log("Assert failed: %s", "Try to init twice ???");
  engine::log("social::jni::Helper::initializing ...");
  _initialized = true;
  if (env == nullptr) return;

  cacheClass(env, jObjectClassID, "java/lang/Object");
  cacheClass(env, jBundleClassID, "android/os/Bundle");
  cacheClass(env, jSessionClassID, "com/social/facebook/Session");
  cacheClass(env, jRequestClassID, "com/social/facebook/Request");
  cacheClass(env, jWebDialogClassID, "com/social/facebook/WebDialog");
  cacheClass(env, jStringClassID, "java/lang/String");
  cacheClass(env, jDialogClassID, "com/social/facebook/Dialog");
  cacheClass(env, jTwitterClassID, "com/social/twitter/Twitter");

  jBundleConstructor = method(env, jBundleClassID, "<init>", "()V", false);
  jBundlePutStringMethodID = method(env, jBundleClassID, "putString", "(Ljava/lang/String;Ljava/lang/String;)V", false);
  jBundlePutBundleMethodID = method(env, jBundleClassID, "putBundle", "(Ljava/lang/String;Landroid/os/Bundle;)V", false);
  jBundlePutStringArrayMethodID =
      method(env, jBundleClassID, "putStringArray", "(Ljava/lang/String;[Ljava/lang/String;)V", false);
  jRequestRequestMethodID =
      method(env, jRequestClassID, "request", "(JLjava/lang/String;Landroid/os/Bundle;I)V", true);
  jWebDialogShowMethodID = method(env, jWebDialogClassID, "show", "(JLjava/lang/String;Landroid/os/Bundle;)V", true);
  jDialogCanPresentShareDialogMethodID = method(env, jDialogClassID, "canPresentShareDialog", "()Z", true);
  jDialogCanPresentShareActionDialogMethodID = method(env, jDialogClassID, "canPresentShareDialog", "()Z", true);
  jDialogPresentShareDialogMethodID = method(env, jDialogClassID, "presentShareDialog", "(JLandroid/os/Bundle;)V", true);
  jDialogPresentShareActionDialogMethodID =
      method(env, jDialogClassID, "presentShareOpenGraphActionDialog", "(JLandroid/os/Bundle;)V", true);
  jTwitterTweetMethodID = method(env, jTwitterClassID, "tweet", "(Ljava/lang/String;Ljava/lang/String;)V", true);
}

std::string Helper::jString2String(JNIEnv* env, jstring str) {
  if (env == nullptr || str == nullptr) return std::string();
  std::string out = engine::JniHelper::jstring2string(env, str);
  checkException(env, "GetStringChars");
  return out;
}

jstring Helper::string2jString(JNIEnv* env, const std::string& str) {
  if (env == nullptr) return nullptr;
  jstring result = engine::JniHelper::string2jstring(env, str);
  if (result == nullptr) checkException(env, "NewString");
  return result;
}

jobjectArray Helper::stringList2jStringArray(JNIEnv* env, const std::vector<std::string>& list) {
  if (env == nullptr) return nullptr;
  // The session calls may come before the cache is filled; look the class up then.
  jclass stringClass = jStringClassID != nullptr ? jStringClassID : env->FindClass("java/lang/String");
  if (stringClass == nullptr) {
    checkException(env, "FindClass java/lang/String");
    return nullptr;
  }
  jstring empty = env->NewStringUTF("");
  jobjectArray array = env->NewObjectArray(static_cast<jsize>(list.size()), stringClass, empty);
  env->DeleteLocalRef(empty);
  if (stringClass != jStringClassID) env->DeleteLocalRef(stringClass);
  if (array == nullptr) {
    checkException(env, "NewObjectArray");
    return nullptr;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    jstring s = string2jString(env, list[i]);
    env->SetObjectArrayElement(array, static_cast<jsize>(i), s);
    env->DeleteLocalRef(s);
  }
  return array;
}

std::vector<std::string> Helper::jStringArray2StringList(JNIEnv* env, jobjectArray array) {
  std::vector<std::string> list;
  if (env == nullptr || array == nullptr) return list;
  jsize length = env->GetArrayLength(array);
  list.reserve(static_cast<std::size_t>(length));
  for (jsize i = 0; i < length; ++i) {
    jobject element = env->GetObjectArrayElement(array, i);
    if (checkException(env, "GetObjectArrayElement")) break;
    // A slot that is no string (or null) reads as empty text.
    bool isString = element != nullptr && jStringClassID != nullptr && env->IsInstanceOf(element, jStringClassID);
    if (element != nullptr && jStringClassID == nullptr) {
      jclass stringClass = env->FindClass("java/lang/String");
      isString = stringClass != nullptr && env->IsInstanceOf(element, stringClass);
      if (stringClass != nullptr) env->DeleteLocalRef(stringClass);
      checkException(env, "FindClass java/lang/String");
    }
    list.push_back(isString ? jString2String(env, static_cast<jstring>(element)) : std::string());
    if (element != nullptr) env->DeleteLocalRef(element);
  }
  return list;
}

std::vector<std::string> Helper::valueVector2StringList(const engine::ValueVector& vector) {
  std::vector<std::string> list;
  list.reserve(vector.size());
  for (const engine::Value& v : vector) list.push_back(v.asString());
  return list;
}

jobject Helper::valueMap2jBundle(JNIEnv* env, const engine::ValueMap& map) {
  if (env == nullptr || jBundleClassID == nullptr || jBundleConstructor == nullptr) {
    engine::log("social::jni::Helper::valueMap2jBundle - no Bundle class");
    return nullptr;
  }
  jobject bundle = env->NewObject(jBundleClassID, jBundleConstructor);
  if (bundle == nullptr) {
    checkException(env, "new Bundle");
    return nullptr;
  }
  for (const auto& entry : map) {
    jstring key = string2jString(env, entry.first);
    const engine::Value& value = entry.second;
    if (value.getType() == engine::Value::Type::VECTOR) {
      jobjectArray array = stringList2jStringArray(env, valueVector2StringList(value.asValueVector()));
      env->CallVoidMethod(bundle, jBundlePutStringArrayMethodID, key, array);
      env->DeleteLocalRef(array);
    } else if (value.getType() == engine::Value::Type::MAP) {
      jobject nested = valueMap2jBundle(env, value.asValueMap());
      env->CallVoidMethod(bundle, jBundlePutBundleMethodID, key, nested);
      env->DeleteLocalRef(nested);
    } else {
      jstring text = string2jString(env, value.asString());
      env->CallVoidMethod(bundle, jBundlePutStringMethodID, key, text);
      env->DeleteLocalRef(text);
    }
    checkException(env, "Bundle.put");
    env->DeleteLocalRef(key);
  }
  return bundle;
}

jobjectArray Helper::valueVector2jObjectArray(JNIEnv* env, const engine::ValueVector& vector) {
  if (env == nullptr || jObjectClassID == nullptr) return nullptr;
  jobjectArray array = env->NewObjectArray(static_cast<jsize>(vector.size()), jObjectClassID, nullptr);
  if (array == nullptr) {
    checkException(env, "NewObjectArray");
    return nullptr;
  }
  for (std::size_t i = 0; i < vector.size(); ++i) {
    const engine::Value& value = vector[i];
    jobject element = nullptr;
    if (value.getType() == engine::Value::Type::VECTOR) {
      element = valueVector2jObjectArray(env, value.asValueVector());
    } else if (value.getType() == engine::Value::Type::MAP) {
      element = valueMap2jBundle(env, value.asValueMap());
    } else {
      element = string2jString(env, value.asString());
    }
    env->SetObjectArrayElement(array, static_cast<jsize>(i), element);
    checkException(env, "SetObjectArrayElement");
    if (element != nullptr) env->DeleteLocalRef(element);
  }
  return array;
}

}  // namespace jni
}  // namespace social
