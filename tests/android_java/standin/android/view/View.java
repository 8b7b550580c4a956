// Stand-in for the Android platform's View: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.view;

public class View {
    public interface OnTouchListener {
        boolean onTouch(View view, MotionEvent event);
    }
    public void setOnTouchListener(OnTouchListener listener) { throw new UnsupportedOperationException("stand-in"); }
    public final int getWidth() { throw new UnsupportedOperationException("stand-in"); }
    public final int getHeight() { throw new UnsupportedOperationException("stand-in"); }
    public Display getDisplay() { throw new UnsupportedOperationException("stand-in"); }
}
