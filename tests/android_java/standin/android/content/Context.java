// Stand-in for the Android platform's Context: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.content;

public abstract class Context {
    public static final String ALARM_SERVICE = "alarm";
    public static final String NOTIFICATION_SERVICE = "notification";
    public static final int MODE_PRIVATE = 0;
    public Object getSystemService(String name) { throw new UnsupportedOperationException("stand-in"); }
    public Context getApplicationContext() { throw new UnsupportedOperationException("stand-in"); }
    public android.content.pm.PackageManager getPackageManager() { throw new UnsupportedOperationException("stand-in"); }
    public String getPackageName() { throw new UnsupportedOperationException("stand-in"); }
    public android.content.pm.ApplicationInfo getApplicationInfo() { throw new UnsupportedOperationException("stand-in"); }
    public android.content.res.AssetManager getAssets() { throw new UnsupportedOperationException("stand-in"); }
    public android.content.res.Resources getResources() { throw new UnsupportedOperationException("stand-in"); }
    public java.io.File getFilesDir() { throw new UnsupportedOperationException("stand-in"); }
    public java.io.File getCacheDir() { throw new UnsupportedOperationException("stand-in"); }
    public SharedPreferences getSharedPreferences(String name, int mode) { throw new UnsupportedOperationException("stand-in"); }
    public void startActivity(Intent intent) { throw new UnsupportedOperationException("stand-in"); }
}
