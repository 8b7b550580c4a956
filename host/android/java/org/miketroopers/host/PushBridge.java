// The push service's bridge: the static methods the game's push module calls, and the native
// "didOpenRemoteNotification" that carries an opened notification's payload back as JSON.
package org.miketroopers.host;

public final class PushBridge {
    private static volatile PushServices services = PushServices.NONE;

    private PushBridge() {}

    public static void install(PushServices push) {
        services = push != null ? push : PushServices.NONE;
    }

    // (ILjava/lang/String;IZ)V
    public static void initialize(int applicationId, String secret, int environment, boolean debug) {
        services.initialize(applicationId, secret, environment, debug);
    }

    // (Ljava/lang/String;)V
    public static void registerDeviceToken(String senderId) {
        services.registerDeviceToken(senderId);
    }

    // ()V
    public static void setDeviceTags() {
        services.setDeviceTags();
    }

    // (Ljava/lang/String;)V
    public static void setTag(String name) {
        services.setTag(name);
    }

    // ()V
    public static void clearBadge() {
        services.clearBadge();
    }

    // For the SDK's listener: the player opened the app from a notification with this payload.
    public static void notificationOpened(final String payloadJson) {
        services.runOnGameThread(() -> didOpenRemoteNotification(payloadJson != null ? payloadJson : "{}"));
    }

    private static native void didOpenRemoteNotification(String payloadJson);
}
