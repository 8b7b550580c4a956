// Stand-in for the Android platform's Notification: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.app;

public class Notification {
    public static class Builder {
        public Builder(android.content.Context context, String channelId) { throw new UnsupportedOperationException("stand-in"); }
        public Builder setSmallIcon(int icon) { throw new UnsupportedOperationException("stand-in"); }
        public Builder setContentTitle(CharSequence title) { throw new UnsupportedOperationException("stand-in"); }
        public Builder setContentText(CharSequence text) { throw new UnsupportedOperationException("stand-in"); }
        public Builder setContentIntent(PendingIntent intent) { throw new UnsupportedOperationException("stand-in"); }
        public Builder setAutoCancel(boolean autoCancel) { throw new UnsupportedOperationException("stand-in"); }
        public Notification build() { throw new UnsupportedOperationException("stand-in"); }
    }
}
