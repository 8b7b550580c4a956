// What the host does for the game, behind the static methods of HostBridge: on a phone the
// activity's Android implementation, in the tests a recorder.
package org.miketroopers.host;

public interface HostServices {
    void showLocalNotification(String text, int seconds, int id);
    void cancelLocalNotification(int id);

    void trackView(String name);
    void trackEvent(String category, String action, String label);

    void showOpenUrl(String url);

    // target: the app's package ("com.twitter", "com.facebook.katana", "line.android").
    void snsPost(String text, String imagePath, String target);
    // target: a short key ("facebook.katana", "line.android"); text only.
    void showShareDialog(String text, String target);

    boolean canShowVideo();
    void showVideo();

    // Runs task on the thread that runs the game: natives must be called there.
    void runOnGameThread(Runnable task);

    // A host with nothing: no video, every call ignored, tasks run at once.
    HostServices NONE = new HostServices() {
        @Override public void showLocalNotification(String text, int seconds, int id) {}
        @Override public void cancelLocalNotification(int id) {}
        @Override public void trackView(String name) {}
        @Override public void trackEvent(String category, String action, String label) {}
        @Override public void showOpenUrl(String url) {}
        @Override public void snsPost(String text, String imagePath, String target) {}
        @Override public void showShareDialog(String text, String target) {}
        @Override public boolean canShowVideo() { return false; }
        @Override public void showVideo() {}
        @Override public void runOnGameThread(Runnable task) { task.run(); }
    };
}
