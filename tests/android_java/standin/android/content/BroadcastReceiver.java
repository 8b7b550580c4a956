// Stand-in for the Android platform's BroadcastReceiver: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.content;

public abstract class BroadcastReceiver {
    public abstract void onReceive(Context context, Intent intent);
}
