#include "DemoClass.h"

#include "GameGlobals.h"
#include "engine/Jni.h"

bool DemoClass::isAdShowing = true;

namespace {

// Calls the activity's static "()V" method; true when the Java side has it.
bool callActivity(const char* method) {
  engine::JniMethodInfo info;
  if (!engine::JniHelper::getStaticMethodInfo(info, AppActivityClassName, method, "()V")) {
    return false;
  }
  info.env->CallStaticVoidMethod(info.classID, info.methodID);
  if (info.env->ExceptionCheck()) {
    // A Java exception must not cross into the game: clear it and go on.
    info.env->ExceptionDescribe();
    info.env->ExceptionClear();
  }
  info.env->DeleteLocalRef(info.classID);
  return true;
}

}  // namespace

void DemoClass::Show_Admob_Intertitial() {
  if (callActivity("displayInterstitial")) isAdShowing = true;
}

void DemoClass::Show_Intertitial_Ad() {
  if (callActivity("displayInterstitial")) isAdShowing = true;
}

void DemoClass::show_charstboost() {
  if (callActivity("displayInterstitial")) isAdShowing = true;
}

void DemoClass::showAd() {
  if (callActivity("showAd")) isAdShowing = true;
}

void DemoClass::hideAd() {
  if (callActivity("hideAd")) isAdShowing = false;
}

void DemoClass::share() { callActivity("shareImage"); }
