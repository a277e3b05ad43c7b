/*
 * Connects native code to the Java VM: it keeps one VM pointer for the process, finds the JNIEnv
 * of the calling thread, looks up classes and methods, and converts strings. setJavaVM has to run
 * first; until then getEnv returns null and lookups fail with a log line. A method lookup goes
 * from getEnv to getClassID to the method ID and hands all three to the caller. Strings cross as
 * UTF-16, because JNI's own UTF calls use a modified UTF-8 that differs for zero characters and
 * those above U+FFFF.
 */
#include "engine/Jni.h"

#include <atomic>
#include <string>

#include "engine/Log.h"

namespace engine {
namespace {

// Atomic, so one thread may set the VM while others read it.
std::atomic<JavaVM*> gVm{nullptr};

// FindClass wants slashes: "java.lang.String" becomes "java/lang/String". A null name gives an
// empty one.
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

// On success info.classID is a local reference that now belongs to the caller, who deletes it when
// done.
bool methodInfo(JniMethodInfo& info, const char* className, const char* methodName, const char* signature,
                bool isStatic) {
  const char* kind = isStatic ? "static method" : "method";
  // Reset first, so a failed lookup never leaves values from an earlier one in a reused info.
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
  // getClassID has already logged the failure and cleared the exception.
  if (cls == nullptr) return false;
  jmethodID id = isStatic ? env->GetStaticMethodID(cls, methodName, signature)
                          : env->GetMethodID(cls, methodName, signature);
  if (id == nullptr) {
    clearException(env);
    // The caller gets no class on failure, so the local reference is released here.
    env->DeleteLocalRef(cls);
    log("JniHelper: cannot find %s %s.%s%s", kind, className, methodName, signature);
    return false;
  }
  info.env = env;
  info.classID = cls;
  info.methodID = id;
  return true;
}


// UTF-16 from UTF-8; a malformed sequence becomes U+FFFD, so no input makes the VM misread.
std::u16string toUtf16(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = s[i];
    // These defaults stand unless a branch below accepts the sequence. A bad byte then yields one
    // U+FFFD and decoding resumes at the very next byte, so a cut-off E2 82 at the end gives two
    // of them.
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c <= 0xDF && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
      // C3 A9 gives 0xC0 | 0x29, which is U+00E9. Lead bytes C0 and C1 are not accepted, as they
      // could just spell ASCII in two bytes.
      cp = static_cast<char32_t>(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF && i + 2 < n && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80) {
      char32_t v = static_cast<char32_t>(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
      // Refuses overlong forms such as E0 80 80 and encoded surrogates such as ED A0 80, which
      // would be U+D800.
      if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
        cp = v;
        len = 3;
      }
    } else if (c >= 0xF0 && c <= 0xF4 && i + 3 < n && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80 &&
               (s[i + 3] & 0xC0) == 0x80) {
      char32_t v = static_cast<char32_t>(((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) |
                                         (s[i + 3] & 0x3F));
      // F4 90 80 80 would be 0x110000, past the last code point, and is refused.
      if (v >= 0x10000 && v <= 0x10FFFF) {
        cp = v;
        len = 4;
      }
    }
    if (cp >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose top bits 0x3D give D83D and
      // whose low ten bits 0x200 give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

// Writes the shortest form, so U+20AC becomes E2 82 AC. The caller must have replaced lone
// surrogates already, as they are not checked here.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) { gVm = vm; }

JavaVM* JniHelper::getJavaVM() { return gVm.load(); }

// A JNIEnv is valid just on its own thread, so ask for it again on each thread instead of passing
// it along.
JNIEnv* JniHelper::getEnv() {
  JavaVM* vm = gVm.load();
  if (vm == nullptr) return nullptr;
  JNIEnv* env = nullptr;
  jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (status == JNI_OK) return env;
  if (status == JNI_EDETACHED) {
    // The thread stays attached after this returns, so its later calls take the JNI_OK path above.
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) return env;
    log("JniHelper: cannot attach this thread to the Java VM");
    return nullptr;
  }
  log("JniHelper: GetEnv failed with %d", static_cast<int>(status));
  return nullptr;
}

// A null env means the calling thread's own. The result is a local reference owned by the caller.
// On a thread attached from native code, Android's FindClass searches the system class loader, so
// application classes are best looked up on a thread that came from Java.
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
  std::string result = jstring2string(env, str);
  // Reading the characters can fail with a pending Java exception. This overload clears it; the
  // one that takes an env leaves it to the caller.
  clearException(env);
  return result;
}

std::string JniHelper::jstring2string(JNIEnv* env, jstring str) {
  std::string out;
  if (env == nullptr || str == nullptr) return out;
  jsize length = env->GetStringLength(str);
  // The characters need not end in a zero, so the loop runs by length and embedded zeros survive.
  const jchar* chars = env->GetStringChars(str, nullptr);
  if (chars == nullptr) return out;
  out.reserve(static_cast<std::size_t>(length));
  for (jsize i = 0; i < length; ++i) {
    char32_t c = chars[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
      // Joins a pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra increment
      // skips the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    appendUtf8(out, c);
  }
  env->ReleaseStringChars(str, chars);
  return out;
}

jstring JniHelper::string2jstring(JNIEnv* env, const std::string& text) {
  if (env == nullptr) return nullptr;
  std::u16string utf16 = toUtf16(text);
  // The explicit length keeps embedded zeros. The result is a local reference, or null with a Java
  // exception pending if the VM cannot create the string.
  return env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
}

}  // namespace engine
