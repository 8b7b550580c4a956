// Stand-in for the Android platform's PendingIntent: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.app;

public final class PendingIntent {
    public static final int FLAG_UPDATE_CURRENT = 134217728;
    public static final int FLAG_IMMUTABLE = 67108864;
    public static PendingIntent getBroadcast(android.content.Context context, int requestCode, android.content.Intent intent, int flags) { throw new UnsupportedOperationException("stand-in"); }
    public static PendingIntent getActivity(android.content.Context context, int requestCode, android.content.Intent intent, int flags) { throw new UnsupportedOperationException("stand-in"); }
}
