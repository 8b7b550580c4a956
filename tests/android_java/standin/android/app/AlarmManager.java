// Stand-in for the Android platform's AlarmManager: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.app;

public class AlarmManager {
    public static final int RTC_WAKEUP = 0;
    public void set(int type, long triggerAtMillis, PendingIntent operation) { throw new UnsupportedOperationException("stand-in"); }
    public void cancel(PendingIntent operation) { throw new UnsupportedOperationException("stand-in"); }
}
