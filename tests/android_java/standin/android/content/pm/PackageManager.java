// Stand-in for the Android platform's PackageManager: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.content.pm;

public abstract class PackageManager {
    public static class NameNotFoundException extends Exception {
        private static final long serialVersionUID = 1L;
    }
    public abstract PackageInfo getPackageInfo(String packageName, int flags) throws NameNotFoundException;
    public abstract java.util.List<PackageInfo> getInstalledPackages(int flags);
}
