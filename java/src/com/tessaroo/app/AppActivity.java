package com.tessaroo.app;

import org.tessaroo.standin.Network;

/**
 * Stands in for the application's activity: the static calls that the game makes on it. Each call
 * is counted so a test can see that it was made.
 */
public final class AppActivity {
    private AppActivity() {}

    public static void displayInterstitial() { Network.countActivityCall("displayInterstitial"); }

    public static void showAd() { Network.countActivityCall("showAd"); }

    public static void hideAd() { Network.countActivityCall("hideAd"); }

    public static void shareImage() { Network.countActivityCall("shareImage"); }
}
