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

  // Modified UTF-8 of the Java string; "" for nullptr.
  static std::string jstring2string(jstring str);
};

}  // namespace engine
