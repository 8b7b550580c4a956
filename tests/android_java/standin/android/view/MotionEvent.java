// Stand-in for the Android platform's MotionEvent: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.view;

public final class MotionEvent {
    public static final int ACTION_UP = 1;
    public static final int ACTION_MOVE = 2;
    public static final int ACTION_CANCEL = 3;
    public int getActionMasked() { throw new UnsupportedOperationException("stand-in"); }
    public int getActionIndex() { throw new UnsupportedOperationException("stand-in"); }
    public int getPointerCount() { throw new UnsupportedOperationException("stand-in"); }
    public int getPointerId(int index) { throw new UnsupportedOperationException("stand-in"); }
    public int getDeviceId() { throw new UnsupportedOperationException("stand-in"); }
    public float getX(int index) { throw new UnsupportedOperationException("stand-in"); }
    public float getY(int index) { throw new UnsupportedOperationException("stand-in"); }
    public float getPressure(int index) { throw new UnsupportedOperationException("stand-in"); }
}
