package com.social.facebook;

import android.os.Bundle;
import org.tessaroo.standin.Network;

/** The native share dialogs. */
public final class Dialog {
    private Dialog() {}

    public static boolean canPresentShareDialog() { return Network.canPresentShareDialog(); }

    public static void presentShareDialog(long requestCode, Bundle params) {
        Network.presentShareDialog(requestCode, params, false);
    }

    public static void presentShareOpenGraphActionDialog(long requestCode, Bundle params) {
        Network.presentShareDialog(requestCode, params, true);
    }

    public static native void nativeCompleteDialog(long requestCode, boolean didCancel, String completionGesture,
                                                   String postId, int error);
}
