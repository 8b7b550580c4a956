// Stand-in for the Android platform's Display: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.view;

public final class Display {
    public float getRefreshRate() { throw new UnsupportedOperationException("stand-in"); }
}
