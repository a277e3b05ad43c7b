#include "tessaroo/java/StandIn.h"

#include <cstdarg>

#include "engine/Jni.h"
#include "engine/Log.h"
#include "tessaroo/java/JavaVm.h"

namespace tessaroo {
namespace java {
namespace {

const char* const kNetwork = "org/tessaroo/standin/Network";

// Every facade call runs in a local frame of its own, so it leaves no local reference behind
// (a test that counts the bridge's references must not see the facade's).
class Call {
 public:
  Call() : _env(JavaVm::env()) {
    if (_env == nullptr) {
      engine::log("StandIn: no Java VM");
      return;
    }
    if (_env->PushLocalFrame(64) != JNI_OK) {
      _env->ExceptionClear();
      _env = nullptr;
      return;
    }
    _class = _env->FindClass(kNetwork);
    if (_class == nullptr) {
      check("finding the stand-in network");
    }
  }
  ~Call() {
    if (_env != nullptr) _env->PopLocalFrame(nullptr);
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  JNIEnv* env() const { return _env; }
  bool ok() const { return _env != nullptr && _class != nullptr; }

  jmethodID method(const char* name, const char* signature) {
    if (!ok()) return nullptr;
    jmethodID id = _env->GetStaticMethodID(_class, name, signature);
    if (id == nullptr) check(name);
    return id;
  }

  void check(const char* what) {
    if (_env != nullptr && _env->ExceptionCheck()) {
      engine::log("StandIn: %s threw", what);
      _env->ExceptionDescribe();
      _env->ExceptionClear();
    }
  }

  void callVoid(const char* name, const char* signature, ...) {
    jmethodID id = method(name, signature);
    if (id == nullptr) return;
    va_list args;
    va_start(args, signature);
    _env->CallStaticVoidMethodV(_class, id, args);
    va_end(args);
    check(name);
  }

  int callInt(const char* name, const char* signature, ...) {
    jmethodID id = method(name, signature);
    if (id == nullptr) return 0;
    va_list args;
    va_start(args, signature);
    jint r = _env->CallStaticIntMethodV(_class, id, args);
    va_end(args);
    check(name);
    return static_cast<int>(r);
  }

  long long callLong(const char* name, const char* signature, ...) {
    jmethodID id = method(name, signature);
    if (id == nullptr) return 0;
    va_list args;
    va_start(args, signature);
    jlong r = _env->CallStaticLongMethodV(_class, id, args);
    va_end(args);
    check(name);
    return static_cast<long long>(r);
  }

  bool callBool(const char* name, const char* signature, ...) {
    jmethodID id = method(name, signature);
    if (id == nullptr) return false;
    va_list args;
    va_start(args, signature);
    jboolean r = _env->CallStaticBooleanMethodV(_class, id, args);
    va_end(args);
    check(name);
    return r == JNI_TRUE;
  }

  jobject callObject(const char* name, const char* signature, ...) {
    jmethodID id = method(name, signature);
    if (id == nullptr) return nullptr;
    va_list args;
    va_start(args, signature);
    jobject r = _env->CallStaticObjectMethodV(_class, id, args);
    va_end(args);
    check(name);
    return r;
  }

  jstring str(const std::string& text) {
    if (!ok()) return nullptr;
    return engine::JniHelper::string2jstring(_env, text);
  }
  jstring strOrNull(const char* text) { return text != nullptr ? str(text) : nullptr; }

  jobjectArray array(const std::vector<std::string>& items) {
    if (!ok()) return nullptr;
    jclass stringClass = _env->FindClass("java/lang/String");
    jobjectArray a = _env->NewObjectArray(static_cast<jsize>(items.size()), stringClass, nullptr);
    for (std::size_t i = 0; i < items.size(); ++i) {
      jstring s = str(items[i]);
      _env->SetObjectArrayElement(a, static_cast<jsize>(i), s);
      _env->DeleteLocalRef(s);
    }
    return a;
  }

  std::string text(jobject s) {
    if (s == nullptr) return std::string();
    std::string r = engine::JniHelper::jstring2string(_env, static_cast<jstring>(s));
    if (_env->ExceptionCheck()) _env->ExceptionClear();
    return r;
  }

  std::vector<std::string> list(jobject a) {
    std::vector<std::string> r;
    if (a == nullptr) return r;
    jobjectArray arr = static_cast<jobjectArray>(a);
    jsize n = _env->GetArrayLength(arr);
    for (jsize i = 0; i < n; ++i) {
      jobject e = _env->GetObjectArrayElement(arr, i);
      r.push_back(text(e));
      _env->DeleteLocalRef(e);
    }
    return r;
  }

  // Reads a Bundle through its own accessors; every call is checked, as JNI requires after a
  // Java method returns.
  BundleView bundle(jobject b) {
    BundleView view;
    if (b == nullptr) return view;
    jclass bundleClass = _env->FindClass("android/os/Bundle");
    jclass listClass = _env->FindClass("java/util/List");
    jclass stringClass = _env->FindClass("java/lang/String");
    jclass arrayClass = _env->FindClass("[Ljava/lang/String;");
    if (bundleClass == nullptr || listClass == nullptr || stringClass == nullptr || arrayClass == nullptr) {
      check("finding the bundle classes");
      return view;
    }
    jmethodID keys = _env->GetMethodID(bundleClass, "keys", "()Ljava/util/List;");
    jmethodID get = _env->GetMethodID(bundleClass, "get", "(Ljava/lang/String;)Ljava/lang/Object;");
    jmethodID size = _env->GetMethodID(listClass, "size", "()I");
    jmethodID at = _env->GetMethodID(listClass, "get", "(I)Ljava/lang/Object;");
    if (keys == nullptr || get == nullptr || size == nullptr || at == nullptr) {
      check("finding the bundle methods");
      return view;
    }
    jobject keyList = _env->CallObjectMethod(b, keys);
    if (failed("Bundle.keys")) return view;
    jint n = _env->CallIntMethod(keyList, size);
    if (failed("List.size")) return view;
    for (jint i = 0; i < n; ++i) {
      jobject key = _env->CallObjectMethod(keyList, at, i);
      if (failed("List.get")) break;
      jobject value = _env->CallObjectMethod(b, get, key);
      if (failed("Bundle.get")) break;
      std::string name = text(key);
      BundleView::Entry entry;
      if (value != nullptr && _env->IsInstanceOf(value, stringClass)) {
        entry.kind = BundleView::Entry::Kind::String;
        entry.text = text(value);
      } else if (value != nullptr && _env->IsInstanceOf(value, arrayClass)) {
        entry.kind = BundleView::Entry::Kind::StringArray;
        entry.array = list(value);
      } else if (value != nullptr && _env->IsInstanceOf(value, bundleClass)) {
        entry.kind = BundleView::Entry::Kind::Bundle;
        entry.bundle = std::make_shared<BundleView>(bundle(value));
      }
      view.keys.push_back(name);
      view.entries[name] = entry;
      _env->DeleteLocalRef(key);
      if (value != nullptr) _env->DeleteLocalRef(value);
    }
    return view;
  }

  bool failed(const char* what) {
    if (!_env->ExceptionCheck()) return false;
    check(what);
    return true;
  }

 private:
  JNIEnv* _env = nullptr;
  jclass _class = nullptr;
};

}  // namespace

std::string BundleView::string(const std::string& key) const {
  auto it = entries.find(key);
  return it != entries.end() && it->second.kind == Entry::Kind::String ? it->second.text : std::string();
}

// Set-up ----------------------------------------------------------------------------------------

void StandIn::reset() { Call().callVoid("reset", "()V"); }

void StandIn::setAppId(const std::string& appId) {
  Call c;
  c.callVoid("setAppId", "(Ljava/lang/String;)V", c.str(appId));
}

std::string StandIn::appId() {
  Call c;
  return c.text(c.callObject("appId", "()Ljava/lang/String;"));
}

void StandIn::addAccount(const std::string& id, const std::string& name, const std::string& firstName,
                         const std::string& lastName, bool installed) {
  Call c;
  c.callVoid("addAccount", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)V", c.str(id),
             c.str(name), c.str(firstName), c.str(lastName), static_cast<jboolean>(installed));
}

void StandIn::addFriendship(const std::string& a, const std::string& b) {
  Call c;
  c.callVoid("addFriendship", "(Ljava/lang/String;Ljava/lang/String;)V", c.str(a), c.str(b));
}

void StandIn::setScore(const std::string& id, int score) {
  Call c;
  c.callVoid("setScore", "(Ljava/lang/String;I)V", c.str(id), static_cast<jint>(score));
}

void StandIn::setLoginAccount(const std::string& id) {
  Call c;
  c.callVoid("setLoginAccount", "(Ljava/lang/String;)V", c.str(id));
}

void StandIn::setLoginAnswer(LoginAnswer answer) {
  Call().callVoid("setLoginAnswer", "(I)V", static_cast<jint>(answer));
}

void StandIn::setStoredLogin(const std::string& accountId, const std::vector<std::string>& permissions) {
  Call c;
  c.callVoid("setStoredLogin", "(Ljava/lang/String;[Ljava/lang/String;)V", c.str(accountId), c.array(permissions));
}

bool StandIn::hasStoredLogin() { return Call().callBool("hasStoredLogin", "()Z"); }

void StandIn::setGrantPermissions(bool grant) {
  Call().callVoid("setGrantPermissions", "(Z)V", static_cast<jboolean>(grant));
}

void StandIn::setDuplicateCompletions(bool duplicate) {
  Call().callVoid("setDuplicateCompletions", "(Z)V", static_cast<jboolean>(duplicate));
}

void StandIn::setHoldRequests(bool hold) { Call().callVoid("setHoldRequests", "(Z)V", static_cast<jboolean>(hold)); }

void StandIn::setShareDialogAvailable(bool available) {
  Call().callVoid("setShareDialogAvailable", "(Z)V", static_cast<jboolean>(available));
}

void StandIn::setRequestFailure(const std::string& path, int error) {
  Call c;
  c.callVoid("setRequestFailure", "(Ljava/lang/String;I)V", c.str(path), static_cast<jint>(error));
}

void StandIn::setRawAnswer(const std::string& path, const std::string& body) {
  Call c;
  c.callVoid("setRawAnswer", "(Ljava/lang/String;Ljava/lang/String;)V", c.str(path), c.str(body));
}

void StandIn::clearRequestFailures() { Call().callVoid("clearRequestFailures", "()V"); }

void StandIn::setTweetResult(int result) { Call().callVoid("setTweetResult", "(I)V", static_cast<jint>(result)); }
int StandIn::requestCounter() { return Call().callInt("requestCounter", "()I"); }
void StandIn::setRequestCounter(int counter) {
  Call().callVoid("setRequestCounter", "(I)V", static_cast<jint>(counter));
}

void StandIn::setHoldTweets(bool hold) { Call().callVoid("setHoldTweets", "(Z)V", static_cast<jboolean>(hold)); }

std::string StandIn::addAppRequest(const std::string& fromId, const std::string& toId, const std::string& message,
                                   const std::string& data) {
  Call c;
  return c.text(c.callObject("addAppRequest",
                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                             c.str(fromId), c.str(toId), c.str(message), c.str(data)));
}

// Acting as the player ---------------------------------------------------------------------------

void StandIn::acceptLogin() { Call().callVoid("acceptLogin", "()V"); }
void StandIn::refuseLogin() { Call().callVoid("refuseLogin", "()V"); }
void StandIn::cancelLogin() { Call().callVoid("cancelLogin", "()V"); }
bool StandIn::loginPending() { return Call().callBool("loginPending", "()Z"); }
void StandIn::recreateActivity() { Call().callVoid("recreateActivity", "()V"); }

std::string StandIn::sendRequestDialog(const std::vector<std::string>& recipients) {
  Call c;
  return c.text(c.callObject("sendRequestDialog", "([Ljava/lang/String;)Ljava/lang/String;", c.array(recipients)));
}

std::string StandIn::publishFeedDialog() {
  Call c;
  return c.text(c.callObject("publishFeedDialog", "()Ljava/lang/String;"));
}

void StandIn::dismissDialog() { Call().callVoid("dismissDialog", "()V"); }
void StandIn::cancelDialog() { Call().callVoid("cancelDialog", "()V"); }
void StandIn::failDialog(int error) { Call().callVoid("failDialog", "(I)V", static_cast<jint>(error)); }

std::string StandIn::completeShareDialog() {
  Call c;
  return c.text(c.callObject("completeShareDialog", "()Ljava/lang/String;"));
}

void StandIn::cancelShareDialog() { Call().callVoid("cancelShareDialog", "()V"); }
void StandIn::failShareDialog(int error) { Call().callVoid("failShareDialog", "(I)V", static_cast<jint>(error)); }
int StandIn::releaseRequests() { return Call().callInt("releaseRequests", "()I"); }
int StandIn::heldRequestCount() { return Call().callInt("heldRequestCount", "()I"); }
void StandIn::answerTweet(int result) { Call().callVoid("answerTweet", "(I)V", static_cast<jint>(result)); }

// Raw deliveries ----------------------------------------------------------------------------------

void StandIn::deliverInit(int state, const char* appId, const std::vector<std::string>* permissions) {
  Call c;
  c.callVoid("deliverInit", "(ILjava/lang/String;[Ljava/lang/String;)V", static_cast<jint>(state), c.strOrNull(appId),
             permissions != nullptr ? c.array(*permissions) : nullptr);
}

void StandIn::deliverUpdateState(int state, const std::vector<std::string>* permissions) {
  Call c;
  c.callVoid("deliverUpdateState", "(I[Ljava/lang/String;)V", static_cast<jint>(state),
             permissions != nullptr ? c.array(*permissions) : nullptr);
}

void StandIn::deliverRequestCallback(long long code, int error, const char* text, const char* result) {
  Call c;
  c.callVoid("deliverRequestCallback", "(JILjava/lang/String;Ljava/lang/String;)V", static_cast<jlong>(code),
             static_cast<jint>(error), c.strOrNull(text), c.strOrNull(result));
}

void StandIn::deliverDialogCallback(long long code, int error, const char* text, const char* result) {
  Call c;
  c.callVoid("deliverDialogCallback", "(JILjava/lang/String;Ljava/lang/String;)V", static_cast<jlong>(code),
             static_cast<jint>(error), c.strOrNull(text), c.strOrNull(result));
}

void StandIn::deliverShareCallback(long long code, bool didCancel, const char* gesture, const char* postId, int error) {
  Call c;
  c.callVoid("deliverShareCallback", "(JZLjava/lang/String;Ljava/lang/String;I)V", static_cast<jlong>(code),
             static_cast<jboolean>(didCancel), c.strOrNull(gesture), c.strOrNull(postId), static_cast<jint>(error));
}

void StandIn::deliverTweetCallback(int result) {
  Call().callVoid("deliverTweetCallback", "(I)V", static_cast<jint>(result));
}

// What happened ----------------------------------------------------------------------------------

int StandIn::state() { return Call().callInt("state", "()I"); }

std::string StandIn::signedInAccount() {
  Call c;
  return c.text(c.callObject("signedInAccount", "()Ljava/lang/String;"));
}

std::string StandIn::currentToken() {
  Call c;
  return c.text(c.callObject("currentToken", "()Ljava/lang/String;"));
}

std::vector<std::string> StandIn::currentPermissions() {
  Call c;
  return c.list(c.callObject("currentPermissions", "()[Ljava/lang/String;"));
}

int StandIn::count(const std::string& what) {
  Call c;
  return c.callInt("count", "(Ljava/lang/String;)I", c.str(what));
}

bool StandIn::lastOpenAllowUi() { return Call().callBool("lastOpenAllowUi", "()Z"); }

std::string StandIn::lastOpenPermissions() {
  Call c;
  return c.text(c.callObject("lastOpenPermissions", "()Ljava/lang/String;"));
}

int StandIn::lastOpenAudience() { return Call().callInt("lastOpenAudience", "()I"); }
int StandIn::lastOpenBehavior() { return Call().callInt("lastOpenBehavior", "()I"); }

std::vector<std::string> StandIn::permissionRequests() {
  Call c;
  return c.list(c.callObject("permissionRequests", "()[Ljava/lang/String;"));
}

int StandIn::callCount() { return Call().callInt("callCount", "()I"); }
long long StandIn::callCode(int i) { return Call().callLong("callCode", "(I)J", static_cast<jint>(i)); }

std::string StandIn::callPath(int i) {
  Call c;
  return c.text(c.callObject("callPath", "(I)Ljava/lang/String;", static_cast<jint>(i)));
}

int StandIn::callMethod(int i) { return Call().callInt("callMethod", "(I)I", static_cast<jint>(i)); }

BundleView StandIn::callParams(int i) {
  Call c;
  return c.bundle(c.callObject("callParams", "(I)Landroid/os/Bundle;", static_cast<jint>(i)));
}

long long StandIn::lastCallCode() { return Call().callLong("lastCallCode", "()J"); }
int StandIn::dialogCount() { return Call().callInt("dialogCount", "()I"); }
int StandIn::openDialogCount() { return Call().callInt("openDialogCount", "()I"); }
long long StandIn::dialogCode(int i) { return Call().callLong("dialogCode", "(I)J", static_cast<jint>(i)); }

std::string StandIn::dialogName(int i) {
  Call c;
  return c.text(c.callObject("dialogName", "(I)Ljava/lang/String;", static_cast<jint>(i)));
}

BundleView StandIn::dialogParams(int i) {
  Call c;
  return c.bundle(c.callObject("dialogParams", "(I)Landroid/os/Bundle;", static_cast<jint>(i)));
}

int StandIn::shareDialogCount() { return Call().callInt("shareDialogCount", "()I"); }
int StandIn::openShareDialogCount() { return Call().callInt("openShareDialogCount", "()I"); }
long long StandIn::shareDialogCode(int i) { return Call().callLong("shareDialogCode", "(I)J", static_cast<jint>(i)); }

std::string StandIn::shareDialogKind(int i) {
  Call c;
  return c.text(c.callObject("shareDialogKind", "(I)Ljava/lang/String;", static_cast<jint>(i)));
}

BundleView StandIn::shareDialogParams(int i) {
  Call c;
  return c.bundle(c.callObject("shareDialogParams", "(I)Landroid/os/Bundle;", static_cast<jint>(i)));
}

int StandIn::tweetCount() { return Call().callInt("tweetCount", "()I"); }

std::string StandIn::tweetMessage(int i) {
  Call c;
  return c.text(c.callObject("tweetMessage", "(I)Ljava/lang/String;", static_cast<jint>(i)));
}

std::string StandIn::tweetImagePath(int i) {
  Call c;
  return c.text(c.callObject("tweetImagePath", "(I)Ljava/lang/String;", static_cast<jint>(i)));
}

int StandIn::appRequestCount(const std::string& toId) {
  Call c;
  return c.callInt("appRequestCount", "(Ljava/lang/String;)I", c.str(toId));
}

std::vector<std::string> StandIn::appRequestIds(const std::string& toId) {
  Call c;
  return c.list(c.callObject("appRequestIds", "(Ljava/lang/String;)[Ljava/lang/String;", c.str(toId)));
}

std::string StandIn::appRequestData(const std::string& id) {
  Call c;
  return c.text(c.callObject("appRequestData", "(Ljava/lang/String;)Ljava/lang/String;", c.str(id)));
}

std::string StandIn::appRequestFrom(const std::string& id) {
  Call c;
  return c.text(c.callObject("appRequestFrom", "(Ljava/lang/String;)Ljava/lang/String;", c.str(id)));
}

std::string StandIn::appRequestMessage(const std::string& id) {
  Call c;
  return c.text(c.callObject("appRequestMessage", "(Ljava/lang/String;)Ljava/lang/String;", c.str(id)));
}

int StandIn::pendingDeliveries() { return Call().callInt("pendingDeliveries", "()I"); }

}  // namespace java
}  // namespace tessaroo
