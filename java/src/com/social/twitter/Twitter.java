package com.social.twitter;

/** Posts a message with a picture; the outcome comes back through {@link #nativeCallback}. */
public final class Twitter {
    private Twitter() {}

    public static void tweet(String message, String imagePath) {
        org.tessaroo.standin.Network.tweet(message, imagePath);
    }

    public static native void nativeCallback(int result);
}
