// Stand-in for the Android platform's ApplicationInfo: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.content.pm;

public class ApplicationInfo {
    public int icon;
    public String nativeLibraryDir;
    public CharSequence loadLabel(PackageManager manager) { throw new UnsupportedOperationException("stand-in"); }
}
