#pragma once
// The JNI side of the social network bridge: conversions between engine values and Java strings,
// string arrays and android.os.Bundle, and the cache of Java classes and method ids that the
// outgoing calls use. Static members only; main thread (the thread the Java side calls from).
//
// Strings cross as UTF-8 on the native side and UTF-16 on the Java side; a null Java string
// reads as "" and a null array as an empty list. Every conversion that makes a Java object
// returns a local reference the caller deletes.

#include <jni.h>

#include <string>
#include <vector>

#include "engine/Value.h"

namespace social {
namespace jni {

class Helper {
 public:
  virtual ~Helper() = default;

  // Fills the reference cache; run by every native initialisation (a second run logs and looks
  // everything up again).
  static void initialize(JNIEnv* env);
  // Binds the native entry points to the Java classes that declare them (a VM embedded in an
  // executable cannot find them by name). Idempotent; the outgoing calls make sure it has run.
  static bool registerNatives(JNIEnv* env);

  static std::string jString2String(JNIEnv* env, jstring str);
  static jstring string2jString(JNIEnv* env, const std::string& str);
  static jobjectArray stringList2jStringArray(JNIEnv* env, const std::vector<std::string>& list);
  static std::vector<std::string> jStringArray2StringList(JNIEnv* env, jobjectArray array);
  static std::vector<std::string> valueVector2StringList(const engine::ValueVector& vector);
  // Vectors become string arrays, maps nested bundles, every other value its text.
  static jobject valueMap2jBundle(JNIEnv* env, const engine::ValueMap& map);
  // An Object[]: nested arrays for vectors, bundles for maps, texts for the rest.
  static jobjectArray valueVector2jObjectArray(JNIEnv* env, const engine::ValueVector& vector);

  // Logs and clears a pending Java exception; true when there was one.
  static bool checkException(JNIEnv* env, const char* what);

  static bool _initialized;

  static jclass jObjectClassID;
  static jclass jBundleClassID;
  static jclass jSessionClassID;
  static jclass jRequestClassID;
  static jclass jWebDialogClassID;
  static jclass jStringClassID;
  static jclass jDialogClassID;
  static jclass jTwitterClassID;

  static jmethodID jBundleConstructor;
  static jmethodID jBundlePutStringMethodID;
  static jmethodID jBundlePutBundleMethodID;
  static jmethodID jBundlePutStringArrayMethodID;
  static jmethodID jRequestRequestMethodID;
  static jmethodID jWebDialogShowMethodID;
  static jmethodID jDialogCanPresentShareDialogMethodID;
  static jmethodID jDialogCanPresentShareActionDialogMethodID;
  static jmethodID jDialogPresentShareDialogMethodID;
  static jmethodID jDialogPresentShareActionDialogMethodID;
  static jmethodID jTwitterTweetMethodID;
};

// The error a callback receives when the bridge could not reach the Java side at all (no VM, or
// a class or method missing); the Java side's own codes are never negative.
constexpr int kErrorNoJavaSide = -1;

}  // namespace jni
}  // namespace social
