// The game's native library as the activity drives it: going to the background and back, and work
// from any Java thread handed to the game's thread. A host that steps the game itself (the tests'
// harness, playing the activity's role without a screen) starts it headless and feeds it frames.
package org.miketroopers.host;

public final class NativeGame {
    // Touch phases of touch().
    public static final int TOUCH_BEGAN = 0;
    public static final int TOUCH_MOVED = 1;
    public static final int TOUCH_ENDED = 2;
    public static final int TOUCH_CANCELLED = 3;

    private NativeGame() {}

    // The library's name for System.loadLibrary.
    public static final String LIBRARY = "miketroopers";

    // Any thread: queued for the game's thread, which handles them at its next frame.
    public static native void pause();
    public static native void resume();
    public static native void runOnGameThread(Runnable task);

    // Headless: the null renderer, silent audio and virtual time; the caller's thread becomes the
    // game's thread. False when the game is already running or the folders are unusable.
    public static native boolean startHeadless(String resourceDir, String dataDir, int widthPixels, int heightPixels);
    // Advances the game by seconds of virtual time: one frame.
    public static native void frame(float seconds);
    // A finger at screen pixels (origin at the top left), as the platform reports it.
    public static native void touch(int phase, int id, float x, float y);
    // The text the save holds under key, or null when it holds nothing.
    public static native String storedText(String key);
    // Leaves the game: the scenes end, the save is closed.
    public static native void stop();
}
