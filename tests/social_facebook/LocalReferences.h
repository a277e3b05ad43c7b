#pragma once
// Counts the JNI local references the calling thread holds, through JVMTI's heap walk. The leak
// tests count them themselves: the VM's -Xcheck:jni no longer reports a native frame that holds
// more references than it asked for. Only the roots of the walk are looked at, so a count costs a
// pass over the VM's roots, not over the heap.

#include <jni.h>
#include <jvmti.h>

#include "tessaroo/java/JavaVm.h"

namespace socialtest {

// Marks the counting thread's Thread object so that the walk can tell its references from those
// of the VM's other threads; no other code of the process tags objects.
constexpr jlong kCountingThreadTag = 0x4c6f63616c526566;

inline jint JNICALL countCountingThreadsJniLocal(jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo* info,
                                                 jlong /*classTag*/, jlong /*referrerClassTag*/, jlong /*size*/,
                                                 jlong* /*tag*/, jlong* /*referrerTag*/, jint /*length*/,
                                                 void* count) {
  if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL && info != nullptr && info->jni_local.thread_tag == kCountingThreadTag) {
    ++*static_cast<long*>(count);
  }
  return 0;  // follow no object further: the roots are all the count needs
}

// The VM's tool interface with the capability to tag objects, made once; nullptr when the VM is
// not running or cannot give that capability now that it is live.
inline jvmtiEnv* localReferenceTool() {
  static jvmtiEnv* tool = nullptr;
  static bool tried = false;
  if (tried) return tool;
  JavaVM* vm = tessaroo::java::JavaVm::get();
  if (vm == nullptr) return nullptr;  // not tried yet: the VM may still be started
  tried = true;
  jvmtiEnv* jvmti = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&jvmti), JVMTI_VERSION_1_2) != JNI_OK || jvmti == nullptr) return nullptr;
  jvmtiCapabilities potential{};
  jvmtiCapabilities wanted{};
  wanted.can_tag_objects = 1;
  if (jvmti->GetPotentialCapabilities(&potential) != JVMTI_ERROR_NONE || potential.can_tag_objects == 0 ||
      jvmti->AddCapabilities(&wanted) != JVMTI_ERROR_NONE) {
    jvmti->DisposeEnvironment();
    return nullptr;
  }
  tool = jvmti;
  return tool;
}

// How many JNI local references the calling thread holds in all its frames; -1 when the VM
// cannot tell (no VM, no tool interface, or the walk failed).
inline long countLocalReferences() {
  jvmtiEnv* jvmti = localReferenceTool();
  JNIEnv* env = tessaroo::java::JavaVm::env();
  if (jvmti == nullptr || env == nullptr) return -1;
  jthread self = nullptr;  // a local reference itself: released before the count
  if (jvmti->GetCurrentThread(&self) != JVMTI_ERROR_NONE || self == nullptr) return -1;
  jvmtiError tagged = jvmti->SetTag(self, kCountingThreadTag);
  env->DeleteLocalRef(self);
  if (tagged != JVMTI_ERROR_NONE) return -1;
  jvmtiHeapCallbacks callbacks{};
  callbacks.heap_reference_callback = &countCountingThreadsJniLocal;
  long count = 0;
  if (jvmti->FollowReferences(0, nullptr, nullptr, &callbacks, &count) != JVMTI_ERROR_NONE) return -1;
  return count;
}

}  // namespace socialtest
