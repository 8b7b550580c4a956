// Stand-in for the Android platform's NotificationManager: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.app;

public class NotificationManager {
    public static final int IMPORTANCE_DEFAULT = 3;
    public void createNotificationChannel(NotificationChannel channel) { throw new UnsupportedOperationException("stand-in"); }
    public void notify(int id, Notification notification) { throw new UnsupportedOperationException("stand-in"); }
    public void cancel(int id) { throw new UnsupportedOperationException("stand-in"); }
}
