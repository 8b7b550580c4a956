// Stand-in for the Android platform's AssetManager: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.content.res;

public final class AssetManager {
    public String[] list(String path) throws java.io.IOException { throw new UnsupportedOperationException("stand-in"); }
    public java.io.InputStream open(String fileName) throws java.io.IOException { throw new UnsupportedOperationException("stand-in"); }
}
