// Stands behind HostBridge, PushBridge and AdTarn in the tests and records every call with its
// arguments, so the C++ side can check exactly what the game's wrappers passed.
package org.miketroopers.host.test;

import java.util.ArrayList;
import java.util.List;

import jp.tarn.AdTarn.AdTarn;
import org.miketroopers.host.HostBridge;
import org.miketroopers.host.HostServices;
import org.miketroopers.host.PushBridge;
import org.miketroopers.host.PushServices;

public final class Recorder implements HostServices, PushServices, AdTarn.Identity {
    // Separators that no text of the game holds.
    private static final String ARGUMENT = "\u001f";
    private static final String CALL = "\u001e";

    private static Recorder current = new Recorder();

    private final List<String> calls = new ArrayList<>();
    private boolean videoReady;
    private String versionNo = "";
    private String uniqueId = "";

    public static void install() {
        current = new Recorder();
        HostBridge.install(current);
        PushBridge.install(current);
        AdTarn.install(current);
    }

    public static void uninstall() {
        HostBridge.install(null);
        PushBridge.install(null);
        AdTarn.install(null);
    }

    public static void setVideoReady(boolean ready) { current.videoReady = ready; }

    public static void setIdentity(String version, String id) {
        current.versionNo = version;
        current.uniqueId = id;
    }

    // Every call since the last take, oldest first.
    public static String takeCalls() {
        String all = String.join(CALL, current.calls);
        current.calls.clear();
        return all;
    }

    public static void finishVideo() { HostBridge.videoFinished(); }

    public static void openNotification(String payload) { PushBridge.notificationOpened(payload); }

    private void record(String name, Object... arguments) {
        StringBuilder line = new StringBuilder(name);
        for (Object argument : arguments) line.append(ARGUMENT).append(argument);
        calls.add(line.toString());
    }

    @Override public void showLocalNotification(String text, int seconds, int id) {
        record("showLocalNotification", text, seconds, id);
    }
    @Override public void cancelLocalNotification(int id) { record("cancelLocalNotification", id); }
    @Override public void trackView(String name) { record("trackView", name); }
    @Override public void trackEvent(String category, String action, String label) {
        record("trackEvent", category, action, label);
    }
    @Override public void showOpenUrl(String url) { record("showOpenUrl", url); }
    @Override public void snsPost(String text, String imagePath, String target) {
        record("snsPost", text, imagePath, target);
    }
    @Override public void showShareDialog(String text, String target) { record("showShareDialogJava", text, target); }
    @Override public boolean canShowVideo() {
        record("canShowVideo");
        return videoReady;
    }
    @Override public void showVideo() { record("showVideo"); }
    @Override public void runOnGameThread(Runnable task) { task.run(); }

    @Override public void initialize(int applicationId, String secret, int environment, boolean debug) {
        record("initialize", applicationId, secret, environment, debug);
    }
    @Override public void registerDeviceToken(String senderId) { record("registerDeviceToken", senderId); }
    @Override public void setDeviceTags() { record("setDeviceTags"); }
    @Override public void setTag(String name) { record("setTag", name); }
    @Override public void clearBadge() { record("clearBadge"); }

    @Override public String versionNo() { return versionNo; }
    @Override public String uniqueId() { return uniqueId; }
}
