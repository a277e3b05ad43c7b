// The process's one Java virtual machine, created in-process over libjvm and shared by the social
// network bridge, the engine's JNI access and the Java stand-ins.
//
// start() creates the VM on first use (a process can create only one, ever), puts the build's Java
// classes on its class path, attaches the calling thread, which becomes the thread that Java
// completions are delivered on, and hands the VM to engine::JniHelper. Call it from the engine's
// main thread: tests do so once in a global test environment, the runner before the launch.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace tessaroo {
namespace java {

struct JvmOptions {
  // Adds -Xcheck:jni; also switched on by the environment variable TESSAROO_JVM_CHECK_JNI=1.
  bool checkJni = false;
  // Empty: the classes compiled by the build (or TESSAROO_JAVA_CLASS_PATH when it is set).
  std::string classPath;
  // Further VM options such as "-Dname=value".
  std::vector<std::string> extraOptions;
};

class JavaVm {
 public:
  // The VM, created with the options on the first call; later calls return it and ignore the
  // options. nullptr (logged) when the VM cannot be created; no second attempt is made.
  static JavaVM* start(const JvmOptions& options = JvmOptions());

  // The VM once started, else nullptr.
  static JavaVM* get();

  // The calling thread's environment, attaching the thread when needed; nullptr without a VM.
  static JNIEnv* env();

  // True when the running VM checks every JNI call (-Xcheck:jni).
  static bool checkingJni();

  // The class path compiled into the build.
  static std::string builtClassPath();

  // What the VM itself printed (its warnings, for example the local-reference checks of
  // -Xcheck:jni), one entry per line. The VM's output is also echoed to standard error.
  static std::vector<std::string> output();
  static void clearOutput();

  // Runs the Java side's queued deliveries (org.tessaroo.standin.MainLoop.drain): every native
  // entry point that Java calls runs inside this call, on this thread. Returns how many ran,
  // -1 without a VM.
  static int drainMainLoop();

  // Makes the engine's frame step drain the Java queue once per frame (idempotent for one
  // director; call it again after the engine was torn down and made anew).
  static void installFrameHook();
};

}  // namespace java
}  // namespace tessaroo
