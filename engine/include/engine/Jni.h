#pragma once
// Access to a Java VM running in this process. Someone (the Java side's host) hands the VM
// over with setJavaVM; until then every lookup logs and fails, which callers treat as
// "the Java side lacks that method". No exception crosses this edge: a pending Java
// exception from a failed lookup is cleared and logged.

#include <jni.h>

#include <string>

namespace engine {

struct JniMethodInfo {
  JNIEnv* env = nullptr;
  jclass classID = nullptr;  // a local reference: the caller deletes it when done
  jmethodID methodID = nullptr;
};

class JniHelper {
 public:
  static void setJavaVM(JavaVM* vm);
  static JavaVM* getJavaVM();
  // The calling thread's environment, attaching the thread when needed; nullptr without a VM.
  static JNIEnv* getEnv();

  // className in the slash form ("com/social/facebook/Session"; dots are accepted too).
  static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                  const char* signature);
  static bool getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                            const char* signature);
  // A local class reference, or nullptr (logged).
  static jclass getClassID(const char* className, JNIEnv* env = nullptr);

  // Java strings are UTF-16 and the native side speaks UTF-8; JNI's own "modified" UTF-8 differs
  // for text outside the basic plane, so these convert themselves. A lone surrogate and a
  // malformed UTF-8 sequence become U+FFFD.
  // The Java string as UTF-8; "" for nullptr (a pending exception is cleared).
  static std::string jstring2string(jstring str);
  // The same on the given environment; on failure "" with the Java exception left to the caller.
  static std::string jstring2string(JNIEnv* env, jstring str);
  // A new local Java string from UTF-8 text; nullptr on failure, the Java exception left to the
  // caller.
  static jstring string2jstring(JNIEnv* env, const std::string& text);
};

}  // namespace engine
