// Stand-in for the Android platform's Intent: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.content;

public class Intent {
    public static final String ACTION_SEND = "android.intent.action.SEND";
    public static final String ACTION_VIEW = "android.intent.action.VIEW";
    public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
    public static final String EXTRA_STREAM = "android.intent.extra.STREAM";
    public static final int FLAG_GRANT_READ_URI_PERMISSION = 1;
    public static final int FLAG_ACTIVITY_SINGLE_TOP = 536870912;
    public Intent(String action) { throw new UnsupportedOperationException("stand-in"); }
    public Intent(String action, android.net.Uri uri) { throw new UnsupportedOperationException("stand-in"); }
    public Intent(Context context, Class<?> cls) { throw new UnsupportedOperationException("stand-in"); }
    public static Intent createChooser(Intent target, CharSequence title) { throw new UnsupportedOperationException("stand-in"); }
    public Intent putExtra(String name, String value) { throw new UnsupportedOperationException("stand-in"); }
    public Intent putExtra(String name, int value) { throw new UnsupportedOperationException("stand-in"); }
    public Intent putExtra(String name, android.net.Uri value) { throw new UnsupportedOperationException("stand-in"); }
    public String getStringExtra(String name) { throw new UnsupportedOperationException("stand-in"); }
    public int getIntExtra(String name, int defaultValue) { throw new UnsupportedOperationException("stand-in"); }
    public Intent setType(String type) { throw new UnsupportedOperationException("stand-in"); }
    public Intent setPackage(String packageName) { throw new UnsupportedOperationException("stand-in"); }
    public String getPackage() { throw new UnsupportedOperationException("stand-in"); }
    public Intent addFlags(int flags) { throw new UnsupportedOperationException("stand-in"); }
}
