// The native entry points that the Java side calls, under their JNI names, and their binding to
// the Java classes. Each runs on the engine's main thread (the Java side delivers there) and
// treats what it is given as outside input: null strings and arrays read as empty, completions
// are looked up among the calls still waiting, and a state report before any session exists is
// refused.

#include <jni.h>

#include <cinttypes>

#include "engine/Log.h"
#include "social/facebook/DialogAndroid.h"
#include "social/facebook/Helper.h"
#include "social/facebook/RequestAndroid.h"
#include "social/facebook/Session.h"
#include "social/facebook/TwitterAndroid.h"
#include "social/facebook/WebDialogAndroid.h"

using social::jni::Helper;

extern "C" {

// The reference cache is filled before the session is set up, because the request, web dialog and
// tweet calls test Helper::_initialized and the cached class and method ids, and fail at once with
// kErrorNoJavaSide (-1) when they are unset. A null appId arrives as "" and null permissions as an
// empty list.
JNIEXPORT void JNICALL Java_com_social_facebook_Session_nativeInit(JNIEnv* env, jclass, jint state, jstring appId,
                                                                   jobjectArray permissions) {
  Helper::initialize(env);
  social::facebook::Session::initActiveSession(static_cast<social::facebook::Session::State>(state),
                                               Helper::jString2String(env, appId),
                                               Helper::jStringArray2StringList(env, permissions));
}

// Reports a later change of the session that nativeInit set up. The state number is cast straight
// to Session::State, so the Java side's numbers have to stay in step with that enum.
JNIEXPORT void JNICALL Java_com_social_facebook_Session_nativeUpdateState(JNIEnv* env, jclass, jint state,
                                                                          jobjectArray permissions) {
  // The session is looked up on each report, and the null case returns before the permissions
  // array is converted.
  social::facebook::Session* session = social::facebook::Session::peekActiveSession();
  if (session == nullptr) {
    engine::log("Session_nativeUpdateState - refused: no session has been initialised");
    return;
  }
  session->updateState(static_cast<social::facebook::Session::State>(state),
                       Helper::jStringArray2StringList(env, permissions), nullptr);
}

// Finishes the call that RequestAndroid::execute started under the same request code. The code
// stays 64 bits wide up to the table lookup, where its range is checked before it is narrowed.
// With code 3 waiting, the first completion for 3 takes the callback out and runs it, and a second
// one for 3 is refused.
JNIEXPORT void JNICALL Java_com_social_facebook_Request_nativeCallback(JNIEnv* env, jclass, jlong requestCode,
                                                                       jint error, jstring text, jstring result) {
  // Converted once and kept, since both the size in the log and the completion need it. A null
  // result becomes "", which the completion turns into an empty map.
  std::string body = Helper::jString2String(env, result);
  engine::log("Request_nativeCallback - error = %d", static_cast<int>(error));
  // Graph answers carry the session's token in their paging links: log the size, never the body.
  engine::log("Request_nativeCallback - request code = %" PRId64 ", result of %zu bytes",
              static_cast<int64_t>(requestCode), body.size());
  social::jni::RequestAndroid::onRequestComplete(static_cast<int64_t>(requestCode), static_cast<int>(error),
                                                 Helper::jString2String(env, text), body);
}

// The counterpart of WebDialogAndroid::show. Web dialogs have their own counter and table, so code
// 1 here and code 1 in Request_nativeCallback belong to different calls.
JNIEXPORT void JNICALL Java_com_social_facebook_WebDialog_nativeCompleteAppRequest(JNIEnv* env, jclass,
                                                                                   jlong requestCode, jint error,
                                                                                   jstring text, jstring result) {
  std::string body = Helper::jString2String(env, result);
  engine::log("Dialog_nativeCompleteAppRequest - request code = %ld, error = %d", static_cast<long>(requestCode),
              static_cast<int>(error));
  engine::log("Dialog_nativeCompleteAppRequest - json response = %s", body.c_str());
  social::jni::WebDialogAndroid::onDialogComplete(static_cast<int64_t>(requestCode), static_cast<int>(error),
                                                  Helper::jString2String(env, text), body);
}

// Here the error comes last, after the two strings, unlike in the request and web dialog
// callbacks. The order has to match completeDialogSig below, because JNI passes the arguments by
// that signature.
JNIEXPORT void JNICALL Java_com_social_facebook_Dialog_nativeCompleteDialog(JNIEnv* env, jclass, jlong requestCode,
                                                                            jboolean didCancel,
                                                                            jstring completionGesture,
                                                                            jstring postId, jint error) {
  // A jboolean is an 8-bit integer, so the comparison turns it into a real bool: just the value 1
  // counts as a cancel.
  social::jni::DialogAndroid::onDialogComplete(static_cast<int64_t>(requestCode), didCancel == JNI_TRUE,
                                               Helper::jString2String(env, completionGesture),
                                               Helper::jString2String(env, postId), static_cast<int>(error));
}

// No request code is passed, since one tweet at most is pending and TwitterAndroid keeps its
// callback in a single slot. The environment goes unused because the only argument is a plain
// number.
JNIEXPORT void JNICALL Java_com_social_twitter_Twitter_nativeCallback(JNIEnv*, jclass, jint result) {
  social::jni::TwitterAndroid::onComplete(static_cast<int>(result));
}

}  // extern "C"

namespace social {
namespace jni {
namespace {

// One Java class and the functions to bind to it. The array has room for two methods, and count
// says how many are filled: Session uses 2, the others 1 with the second slot zeroed. A third
// method in one class needs a larger array.
struct Natives {
  const char* className;
  JNINativeMethod methods[2];
  int count;
};

// Binding is tried once per process (a missing class would only fail again).
bool gTried = false;
// The outcome of that one attempt, handed back to later callers. It is true only if all the
// classes were found and bound.
bool gRegistered = false;

}  // namespace

// Binds class by class and goes on after a failure, so a missing Twitter class, for example,
// leaves the Facebook ones working although the result is false.
bool Helper::registerNatives(JNIEnv* env) {
  if (gTried) return gRegistered;
  // Tested before gTried is set, so a call without an environment does not use up the single
  // attempt.
  if (env == nullptr) return false;
  gTried = true;
  // Names and signatures are writable arrays because some JNI headers declare the JNINativeMethod
  // fields as plain char*, to which a string literal does not convert.
  static char nativeInit[] = "nativeInit";
  static char initSig[] = "(ILjava/lang/String;[Ljava/lang/String;)V";
  static char nativeUpdateState[] = "nativeUpdateState";
  static char updateSig[] = "(I[Ljava/lang/String;)V";
  static char nativeCallback[] = "nativeCallback";
  static char callbackSig[] = "(JILjava/lang/String;Ljava/lang/String;)V";
  static char nativeCompleteAppRequest[] = "nativeCompleteAppRequest";
  static char nativeCompleteDialog[] = "nativeCompleteDialog";
  static char completeDialogSig[] = "(JZLjava/lang/String;Ljava/lang/String;I)V";
  static char tweetSig[] = "(I)V";
  const Natives all[] = {
      {"com/social/facebook/Session",
       {{nativeInit, initSig, reinterpret_cast<void*>(&Java_com_social_facebook_Session_nativeInit)},
        {nativeUpdateState, updateSig, reinterpret_cast<void*>(&Java_com_social_facebook_Session_nativeUpdateState)}},
       2},
      {"com/social/facebook/Request",
       {{nativeCallback, callbackSig, reinterpret_cast<void*>(&Java_com_social_facebook_Request_nativeCallback)}},
       1},
      {"com/social/facebook/WebDialog",
       {{nativeCompleteAppRequest, callbackSig,
         reinterpret_cast<void*>(&Java_com_social_facebook_WebDialog_nativeCompleteAppRequest)}},
       1},
      {"com/social/facebook/Dialog",
       {{nativeCompleteDialog, completeDialogSig,
         reinterpret_cast<void*>(&Java_com_social_facebook_Dialog_nativeCompleteDialog)}},
       1},
      {"com/social/twitter/Twitter",
       {{nativeCallback, tweetSig, reinterpret_cast<void*>(&Java_com_social_twitter_Twitter_nativeCallback)}},
       1},
  };
  bool ok = true;
  for (const Natives& n : all) {
    jclass cls = env->FindClass(n.className);
    if (cls == nullptr) {
      // FindClass leaves an exception pending when it fails. It has to be cleared before the next
      // round, as most JNI calls are not allowed while one is pending.
      checkException(env, n.className);
      engine::log("social::jni - class %s not found; its native entry points stay unbound", n.className);
      ok = false;
      continue;
    }
    if (env->RegisterNatives(cls, n.methods, n.count) != JNI_OK) {
      checkException(env, "RegisterNatives");
      engine::log("social::jni - binding the native entry points of %s failed", n.className);
      ok = false;
    }
    env->DeleteLocalRef(cls);
  }
  gRegistered = ok;
  return ok;
}

}  // namespace jni
}  // namespace social
