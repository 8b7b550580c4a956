// The GL thread's side of the activity: it is the game's main thread, so every native runs here.
package org.miketroopers.host;

import android.opengl.GLSurfaceView;

import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

final class GameRenderer implements GLSurfaceView.Renderer {
    private long lastFrame;

    private static native void nativeStart(int width, int height);
    private static native void nativeFrame(float dt);

    @Override
    public void onSurfaceCreated(GL10 unused, EGLConfig config) {
        lastFrame = System.nanoTime();
    }

    @Override
    public void onSurfaceChanged(GL10 unused, int width, int height) {
        nativeStart(width, height);
    }

    @Override
    public void onDrawFrame(GL10 unused) {
        long now = System.nanoTime();
        nativeFrame((now - lastFrame) / 1e9f);
        lastFrame = now;
    }
}
