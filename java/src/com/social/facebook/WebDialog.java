package com.social.facebook;

import android.os.Bundle;
import org.tessaroo.standin.Network;

/** A web dialog ("apprequests" or "feed"); its result comes back as JSON with the same code. */
public final class WebDialog {
    private WebDialog() {}

    public static void show(long requestCode, String dialog, Bundle params) {
        Network.showWebDialog(requestCode, dialog, params);
    }

    public static native void nativeCompleteAppRequest(long requestCode, int error, String text, String result);
}
