// Stand-in for the Android platform's Resources: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.content.res;

public class Resources {
    public android.util.DisplayMetrics getDisplayMetrics() { throw new UnsupportedOperationException("stand-in"); }
}
