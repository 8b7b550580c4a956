// Stand-in for the Android platform's Activity: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.app;

public class Activity extends android.content.Context {
    protected void onCreate(android.os.Bundle savedInstanceState) {}
    protected void onPause() {}
    protected void onResume() {}
    protected void onDestroy() {}
    public void onLowMemory() {}
    public void onWindowFocusChanged(boolean hasFocus) {}
    public void setContentView(android.view.View view) { throw new UnsupportedOperationException("stand-in"); }
    public final void runOnUiThread(Runnable action) { throw new UnsupportedOperationException("stand-in"); }
    public boolean moveTaskToBack(boolean nonRoot) { throw new UnsupportedOperationException("stand-in"); }
    public void finish() { throw new UnsupportedOperationException("stand-in"); }
}
