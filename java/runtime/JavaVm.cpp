/*
 * Creates the embedded VM, keeps what it prints, and delivers queued Java work to native code.
 * start() does its work once: it builds the options, creates the VM, looks up the Java drain
 * method, and only then publishes the VM pointer that get() and env() read. drainMainLoop() calls
 * that method, either directly or from the scheduler update that installFrameHook() registers. The
 * print hook collects output under the same mutex that guards the VM pointer, which decides where
 * start() may hold it.
 */
#include "tessaroo/java/JavaVm.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/Director.h"
#include "engine/Jni.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

#ifndef TESSAROO_JAVA_CLASS_PATH
#error "TESSAROO_JAVA_CLASS_PATH must name the folder of the compiled Java classes"
#endif

// The VM handles SIGSEGV itself (implicit null checks, safepoints), so a sanitizer build must leave
// that signal to it, and the VM's own allocations live until the process ends. These defaults make
// any binary that starts the VM work under AddressSanitizer without extra settings; the options in
// the environment still take precedence.
extern "C" const char* __asan_default_options() {
  // AddressSanitizer finds this function by its exact name and C linkage, so neither may change.
  return "handle_segv=0:allow_user_segv_handler=1";
}
extern "C" const char* __lsan_default_suppressions() {
  // One pattern per line; LeakSanitizer drops a leak when a frame of its allocation stack matches
  // one.
  return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\nleak:libzip.so\nleak:libnio.so\n";
}

namespace tessaroo {
namespace java {
namespace {

// Guards the VM pointer, the flags and the output. gMainLoop and gDrain are written without it,
// but before gVm is published under it; drainMainLoop() reads gVm first, through env(), and so
// sees them set.
std::mutex gMutex;
JavaVM* gVm = nullptr;
bool gTried = false;
bool gCheckJni = false;
std::string gPending;  // the VM's output after the last line break
std::vector<std::string> gOutput;
// A local reference would be tied to one thread and native frame, while this one is used for as
// long as the VM runs.
jclass gMainLoop = nullptr;  // global reference
jmethodID gDrain = nullptr;

// Text may arrive in pieces, so only finished lines move to gOutput. "ab" followed by "c\nd"
// stores "abc" and leaves "d" in gPending.
void appendOutput(const char* text, std::size_t length) {
  std::lock_guard<std::mutex> lock(gMutex);
  gPending.append(text, length);
  std::size_t start = 0;
  for (std::size_t i = 0; i < gPending.size(); ++i) {
    if (gPending[i] == '\n') {
      gOutput.emplace_back(gPending, start, i - start);
      start = i + 1;
    }
  }
  gPending.erase(0, start);
}

// The VM prints its warnings through this hook; keep them for tests and echo them.
jint JNICALL vmPrint(FILE* stream, const char* format, va_list args) {
  // Formatting uses up a va_list, and args is needed again for the echo below.
  va_list copy;
  va_copy(copy, args);
  char buffer[2048];
  int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  if (n > 0) {
    // vsnprintf returns the length it wanted, not what it wrote: for a 3000-character message,
    // 2047 characters are kept. The echo is not shortened.
    std::size_t length = static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n) : sizeof buffer - 1;
    appendOutput(buffer, length);
  }
  return std::vfprintf(stream == stdout ? stderr : stream, format, args);
}

bool envFlag(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && (std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0 || std::strcmp(v, "yes") == 0);
}

// The exception must be cleared, since most JNI calls are not allowed while one is pending.
void describeAndClear(JNIEnv* env, const char* what) {
  if (env->ExceptionCheck()) {
    engine::log("JavaVm: %s threw", what);
    env->ExceptionDescribe();
    env->ExceptionClear();
  }
}

}  // namespace

JavaVM* JavaVm::start(const JvmOptions& options) {
  {
    // The lock covers only claiming the attempt. Holding it across JNI_CreateJavaVM would deadlock
    // as soon as the VM printed something, because vmPrint takes the same mutex.
    std::lock_guard<std::mutex> lock(gMutex);
    if (gVm != nullptr || gTried) return gVm;
    gTried = true;
  }

  std::string classPath = options.classPath;
  if (classPath.empty()) {
    const char* fromEnv = std::getenv("TESSAROO_JAVA_CLASS_PATH");
    // A variable that is set but empty counts as not set.
    classPath = fromEnv != nullptr && *fromEnv != '\0' ? fromEnv : TESSAROO_JAVA_CLASS_PATH;
  }
  bool checkJni = options.checkJni || envFlag("TESSAROO_JVM_CHECK_JNI");

  std::vector<std::string> texts = {
      "-Djava.class.path=" + classPath,
      // Embedded: leave SIGINT/SIGTERM/SIGQUIT to the host process.
      "-Xrs",
      "-Xmx128m",
      "-XX:+UseSerialGC",
      "-XX:TieredStopAtLevel=1",
      "-XX:-UsePerfData",
      // No attach listener: its socket file (/tmp/.java_pid<pid>) outlives a process that is
      // killed, and nothing here attaches tools to the embedded VM.
      "-XX:+DisableAttachMechanism",
      "-Djava.awt.headless=true",
  };
  if (checkJni) texts.push_back("-Xcheck:jni");
  for (const std::string& extra : options.extraOptions) texts.push_back(extra);

  std::vector<JavaVMOption> vmOptions;
  for (std::string& text : texts) {
    JavaVMOption o;
    // Points into texts, so texts must be complete before this loop and stay unchanged until the
    // VM has been created; another push_back could move the strings.
    o.optionString = &text[0];
    o.extraInfo = nullptr;
    vmOptions.push_back(o);
  }
  // optionString is a non-const char*, so this is an array and not a literal. The function itself
  // travels in extraInfo.
  static char printHook[] = "vfprintf";
  JavaVMOption hook;
  hook.optionString = printHook;
  hook.extraInfo = reinterpret_cast<void*>(&vmPrint);
  vmOptions.push_back(hook);

  JavaVMInitArgs args;
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(vmOptions.size());
  args.options = vmOptions.data();
  // An option the VM does not know, for example a misspelled one in extraOptions, makes creation
  // fail and is not skipped.
  args.ignoreUnrecognized = JNI_FALSE;

  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  jint status = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
  if (status != JNI_OK || vm == nullptr) {
    engine::log("JavaVm: JNI_CreateJavaVM failed with %d (class path %s)", static_cast<int>(status),
                classPath.c_str());
    return nullptr;
  }

  jclass loop = env->FindClass("org/tessaroo/standin/MainLoop");
  // Not fatal: the VM is still published and returned, but drainMainLoop() then returns -1.
  if (loop == nullptr) {
    describeAndClear(env, "finding org/tessaroo/standin/MainLoop");
    engine::log("JavaVm: the Java stand-in classes are not on the class path %s", classPath.c_str());
  } else {
    gMainLoop = static_cast<jclass>(env->NewGlobalRef(loop));
    env->DeleteLocalRef(loop);
    // "()I" means no arguments and an int result. If the lookup fails, gDrain stays null and the
    // exception is cleared.
    gDrain = env->GetStaticMethodID(gMainLoop, "drain", "()I");
    describeAndClear(env, "looking up MainLoop.drain");
  }

  {
    std::lock_guard<std::mutex> lock(gMutex);
    gVm = vm;
    gCheckJni = checkJni;
  }
  engine::JniHelper::setJavaVM(vm);
  engine::log("JavaVm: started (class path %s%s)", classPath.c_str(), checkJni ? ", -Xcheck:jni" : "");
  return vm;
}

JavaVM* JavaVm::get() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gVm;
}

JNIEnv* JavaVm::env() {
  JavaVM* vm = get();
  if (vm == nullptr) return nullptr;
  JNIEnv* env = nullptr;
  jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8);
  // A thread the VM does not know is attached here, which fills env. Any other failure, such as an
  // unsupported version, ends in nullptr below.
  if (status == JNI_EDETACHED && vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
    return nullptr;
  }
  return status == JNI_OK || status == JNI_EDETACHED ? env : nullptr;
}

bool JavaVm::checkingJni() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gCheckJni;
}

std::string JavaVm::builtClassPath() { return TESSAROO_JAVA_CLASS_PATH; }

std::vector<std::string> JavaVm::output() {
  std::lock_guard<std::mutex> lock(gMutex);
  std::vector<std::string> lines = gOutput;
  // The unfinished line is added to the copy only, so later text can still complete it in
  // gPending.
  if (!gPending.empty()) lines.push_back(gPending);
  return lines;
}

void JavaVm::clearOutput() {
  std::lock_guard<std::mutex> lock(gMutex);
  gOutput.clear();
  gPending.clear();
}

int JavaVm::drainMainLoop() {
  JNIEnv* env = JavaVm::env();
  if (env == nullptr || gMainLoop == nullptr || gDrain == nullptr) return -1;
  jint ran = env->CallStaticIntMethod(gMainLoop, gDrain);
  // Clears whatever a delivery threw, so the next JNI call on this thread does not start with a
  // pending exception.
  describeAndClear(env, "MainLoop.drain");
  return static_cast<int>(ran);
}

void JavaVm::installFrameHook() {
  // Only the address matters: it identifies the hook to the scheduler, so it must be the same on
  // every call.
  static int hookTarget = 0;
  engine::Director* director = engine::Director::getInstance();
  // Without a director or scheduler nothing is installed, and the caller has to call again later.
  if (director == nullptr || director->getScheduler() == nullptr) return;
  // One update per target: scheduling it again only replaces the same hook.
  director->getScheduler()->scheduleUpdate(&hookTarget, engine::Scheduler::PRIORITY_SYSTEM,
                                           [](float) { JavaVm::drainMainLoop(); });
}

}  // namespace java
}  // namespace tessaroo
