// Stand-in for the Android platform's DisplayMetrics: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.util;

public class DisplayMetrics {
    public int widthPixels;
    public int heightPixels;
}
