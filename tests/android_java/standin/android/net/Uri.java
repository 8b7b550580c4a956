// Stand-in for the Android platform's Uri: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.net;

public abstract class Uri {
    public static Uri parse(String text) { throw new UnsupportedOperationException("stand-in"); }
    public abstract String getScheme();
}
