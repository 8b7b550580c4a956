// Stand-in for the Android platform's NotificationChannel: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.app;

public class NotificationChannel {
    public NotificationChannel(String id, CharSequence name, int importance) { throw new UnsupportedOperationException("stand-in"); }
}
