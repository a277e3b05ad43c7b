package com.social.facebook;

import android.os.Bundle;
import org.tessaroo.standin.Network;

/** A graph call; the answer comes back through {@link #nativeCallback} with the same code. */
public final class Request {
    private Request() {}

    public static void request(long requestCode, String graphPath, Bundle params, int method) {
        Network.request(requestCode, graphPath, params, method);
    }

    public static native void nativeCallback(long requestCode, int error, String text, String result);
}
