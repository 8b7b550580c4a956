// Stand-in for the Android platform's FileProvider: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package androidx.core.content;

public class FileProvider {
    public static android.net.Uri getUriForFile(android.content.Context context, String authority, java.io.File file) { throw new UnsupportedOperationException("stand-in"); }
}
