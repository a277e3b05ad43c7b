#include "engine/Jni.h"

#include <atomic>

#include "engine/Log.h"

namespace engine {
namespace {

std::atomic<JavaVM*> gVm{nullptr};

std::string slashName(const char* className) {
  std::string name = className != nullptr ? className : "";
  for (char& c : name) {
    if (c == '.') c = '/';
  }
  return name;
}

// A failed lookup leaves a Java exception pending; clear it so the next call works.
void clearException(JNIEnv* env) {
  if (env->ExceptionCheck()) env->ExceptionClear();
}

bool methodInfo(JniMethodInfo& info, const char* className, const char* methodName, const char* signature,
                bool isStatic) {
  const char* kind = isStatic ? "static method" : "method";
  info = JniMethodInfo();
  if (className == nullptr || methodName == nullptr || signature == nullptr) {
    log("JniHelper: %s lookup with a missing name", kind);
    return false;
  }
  JNIEnv* env = JniHelper::getEnv();
  if (env == nullptr) {
    log("JniHelper: no Java VM; cannot find %s %s.%s%s", kind, className, methodName, signature);
    return false;
  }
  jclass cls = JniHelper::getClassID(className, env);
  if (cls == nullptr) return false;
  jmethodID id = isStatic ? env->GetStaticMethodID(cls, methodName, signature)
                          : env->GetMethodID(cls, methodName, signature);
  if (id == nullptr) {
    clearException(env);
    env->DeleteLocalRef(cls);
    log("JniHelper: cannot find %s %s.%s%s", kind, className, methodName, signature);
    return false;
  }
  info.env = env;
  info.classID = cls;
  info.methodID = id;
  return true;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) { gVm = vm; }

JavaVM* JniHelper::getJavaVM() { return gVm.load(); }

JNIEnv* JniHelper::getEnv() {
  JavaVM* vm = gVm.load();
  if (vm == nullptr) return nullptr;
  JNIEnv* env = nullptr;
  jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (status == JNI_OK) return env;
  if (status == JNI_EDETACHED) {
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) return env;
    log("JniHelper: cannot attach this thread to the Java VM");
    return nullptr;
  }
  log("JniHelper: GetEnv failed with %d", static_cast<int>(status));
  return nullptr;
}

jclass JniHelper::getClassID(const char* className, JNIEnv* env) {
  if (env == nullptr) env = getEnv();
  if (env == nullptr) {
    log("JniHelper: no Java VM; cannot find class %s", className != nullptr ? className : "(null)");
    return nullptr;
  }
  std::string name = slashName(className);
  jclass cls = env->FindClass(name.c_str());
  if (cls == nullptr) {
    clearException(env);
    log("JniHelper: cannot find class %s", name.c_str());
    return nullptr;
  }
  return cls;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
  return methodInfo(info, className, methodName, signature, true);
}

bool JniHelper::getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                              const char* signature) {
  return methodInfo(info, className, methodName, signature, false);
}

std::string JniHelper::jstring2string(jstring str) {
  if (str == nullptr) return std::string();
  JNIEnv* env = getEnv();
  if (env == nullptr) return std::string();
  const char* chars = env->GetStringUTFChars(str, nullptr);
  if (chars == nullptr) {
    clearException(env);
    return std::string();
  }
  std::string result(chars);
  env->ReleaseStringUTFChars(str, chars);
  return result;
}

}  // namespace engine
