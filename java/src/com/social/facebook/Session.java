package com.social.facebook;

import org.tessaroo.standin.Network;

/** The social network session as the native side reaches it: static calls out, natives back. */
public final class Session {
    private Session() {}

    public static void start() { Network.start(); }

    public static void open(boolean allowUi, String[] permissions, int defaultAudience, int loginBehavior) {
        Network.open(allowUi, permissions, defaultAudience, loginBehavior);
    }

    public static void close() { Network.close(); }

    public static void requestReadPermissions(String[] permissions) { Network.requestPermissions(false, permissions); }

    public static void requestPublishPermissions(String[] permissions) { Network.requestPermissions(true, permissions); }

    public static native void nativeInit(int state, String appId, String[] permissions);

    public static native void nativeUpdateState(int state, String[] permissions);
}
