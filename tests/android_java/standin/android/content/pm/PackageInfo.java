// Stand-in for the Android platform's PackageInfo: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.content.pm;

public class PackageInfo {
    public String packageName;
    public String versionName;
    public long getLongVersionCode() { throw new UnsupportedOperationException("stand-in"); }
}
