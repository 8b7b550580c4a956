// Stand-in for the Android platform's SurfaceView: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.view;

public class SurfaceView extends View {
    public SurfaceView(android.content.Context context) { throw new UnsupportedOperationException("stand-in"); }
    public SurfaceHolder getHolder() { throw new UnsupportedOperationException("stand-in"); }
}
