// Stand-in for the Android platform's SurfaceHolder: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.view;

public interface SurfaceHolder {
    interface Callback {
        void surfaceCreated(SurfaceHolder holder);
        void surfaceChanged(SurfaceHolder holder, int format, int width, int height);
        void surfaceDestroyed(SurfaceHolder holder);
    }
    void addCallback(Callback callback);
    Surface getSurface();
}
