#pragma once
// Advertisement calls into the application's Java activity (AppActivityClassName), each a
// static "()V" method. When the Java side lacks the method the call does nothing.
// Main thread only.

class DemoClass {
 public:
  // "displayInterstitial": a full-screen advertisement. Made by the mode and options
  // scenes while they are created.
  static void Show_Admob_Intertitial();
  static void Show_Intertitial_Ad();
  static void show_charstboost();
  // "showAd" / "hideAd" (which clears isAdShowing) / "shareImage".
  static void showAd();
  static void hideAd();
  static void share();

  // Set when an advertisement call reached the Java side. Start value true.
  static bool isAdShowing;
};
