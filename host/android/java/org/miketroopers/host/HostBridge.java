// The static methods the game calls through JNI, with the names and signatures it looks up, and
// the native it calls back. Plain Java: the platform's work is done by the installed HostServices.
package org.miketroopers.host;

public final class HostBridge {
    private static volatile HostServices services = HostServices.NONE;

    private HostBridge() {}

    public static void install(HostServices host) {
        services = host != null ? host : HostServices.NONE;
    }

    // (Ljava/lang/String;II)V
    public static void showLocalNotification(String text, int seconds, int id) {
        services.showLocalNotification(text, seconds, id);
    }

    // (I)V
    public static void cancelLocalNotification(int id) {
        services.cancelLocalNotification(id);
    }

    // (Ljava/lang/String;)V
    public static void trackView(String name) {
        services.trackView(name);
    }

    // (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V
    public static void trackEvent(String category, String action, String label) {
        services.trackEvent(category, action, label);
    }

    // (Ljava/lang/String;)V
    public static void showOpenUrl(String url) {
        services.showOpenUrl(url);
    }

    // (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V
    public static void snsPost(String text, String imagePath, String target) {
        services.snsPost(text, imagePath, target);
    }

    // (Ljava/lang/String;Ljava/lang/String;)V
    public static void showShareDialogJava(String text, String target) {
        services.showShareDialog(text, target);
    }

    // ()Z
    public static boolean canShowVideo() {
        return services.canShowVideo();
    }

    // ()V
    public static void showVideo() {
        services.showVideo();
    }

    // For the video SDK's listener: the video was watched to its end.
    public static void videoFinished() {
        services.runOnGameThread(HostBridge::unityAdsCallBack);
    }

    // For the video SDK's listener: the video was skipped or failed; the game's sound comes back.
    public static void videoEndedWithoutReward() {
        services.runOnGameThread(HostBridge::unityAdsEndedWithoutReward);
    }

    private static native void unityAdsCallBack();

    private static native void unityAdsEndedWithoutReward();
}
