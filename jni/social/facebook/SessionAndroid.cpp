/*
 * Passes session operations to static methods of the Java Session class and returns without a
 * result. Each call looks its method up by name and signature, makes sure the native entry points
 * are bound so that Java can answer, converts the permissions, and then clears any exception and
 * deletes its local references. A method that cannot be found is logged and the call dropped, so
 * the caller sees no error.
 */
#include "social/facebook/SessionAndroid.h"

#include "engine/Jni.h"
#include "engine/Log.h"
#include "social/facebook/Helper.h"

namespace social {
namespace jni {
namespace {

const char* const kSessionClass = "com/social/facebook/Session";

// Calls a static void method of the Java session that takes no arguments or one string array
// (withArray), deleting every local reference it made.
void callSession(const char* name, const char* signature, const std::vector<std::string>* permissions) {
  engine::JniMethodInfo info;
  if (!engine::JniHelper::getStaticMethodInfo(info, kSessionClass, name, signature)) {
    engine::log("SessionAndroid - Session.%s is not available", name);
    return;
  }
  Helper::registerNatives(info.env);
  // The null pointer, not an empty list, selects the call without arguments. An empty list still
  // passes an array, as the "([Ljava/lang/String;)V" signature demands.
  if (permissions == nullptr) {
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
  } else {
    jobjectArray array = Helper::stringList2jStringArray(info.env, *permissions);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, array);
    if (array != nullptr) info.env->DeleteLocalRef(array);
  }
  Helper::checkException(info.env, name);
  info.env->DeleteLocalRef(info.classID);
}

}  // namespace

void SessionAndroid::open(bool allowUi, const std::vector<std::string>& permissions,
                          social::facebook::DefaultAudience audience, social::facebook::LoginBehavior behavior) {
  engine::JniMethodInfo info;
  if (!engine::JniHelper::getStaticMethodInfo(info, kSessionClass, "open", "(Z[Ljava/lang/String;II)V")) {
    engine::log("SessionAndroid - Session.open is not available");
    return;
  }
  Helper::registerNatives(info.env);
  jobjectArray array = Helper::stringList2jStringArray(info.env, permissions);
  // The arguments travel through C varargs, where nothing converts them to the types of the
  // signature. The casts therefore have to agree with "(Z[Ljava/lang/String;II)V", in the same
  // order.
  info.env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jboolean>(allowUi ? JNI_TRUE : JNI_FALSE),
                                 array, static_cast<jint>(audience), static_cast<jint>(behavior));
  Helper::checkException(info.env, "Session.open");
  if (array != nullptr) info.env->DeleteLocalRef(array);
  info.env->DeleteLocalRef(info.classID);
}

void SessionAndroid::close() { callSession("close", "()V", nullptr); }

void SessionAndroid::requestReadPermissions(const std::vector<std::string>& permissions) {
  callSession("requestReadPermissions", "([Ljava/lang/String;)V", &permissions);
}

void SessionAndroid::requestPublishPermissions(const std::vector<std::string>& permissions) {
  callSession("requestPublishPermissions", "([Ljava/lang/String;)V", &permissions);
}

void SessionAndroid::start() { callSession("start", "()V", nullptr); }

}  // namespace jni
}  // namespace social
