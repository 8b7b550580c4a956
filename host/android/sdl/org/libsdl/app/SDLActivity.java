// SDL's Android activity as SDL's native side (SDL_android.c) expects it: the natives it registers
// and the static methods it looks up, under the names and signatures it uses. Debian's SDL source
// package leaves SDL's own Java classes out (its android-project folder is excluded from the
// source), so this is ours: a surface for the GL context, touches, the pause and resume SDL needs
// for its GL context, and the game's thread that runs SDL_main. What the game never uses (text input,
// mice, cursors, the clipboard, controllers, Java audio) answers "not here".
package org.libsdl.app;

import android.app.Activity;
import android.content.Context;
import android.os.Bundle;
import android.util.DisplayMetrics;
import android.view.MotionEvent;
import android.view.Surface;
import android.view.SurfaceHolder;
import android.view.SurfaceView;
import android.view.View;

public class SDLActivity extends Activity {
    protected static SDLActivity mSingleton;
    private static SurfaceView surface;
    private static Thread sdlThread;

    // SDL runs (nativeResume) only while the activity is resumed, has focus and has its surface.
    private static boolean resumed;
    private static boolean hasFocus = true;
    private static boolean surfaceReady;
    private static boolean nativeRunning;

    // ---- what SDL_android.c registers on this class ----
    public static native String nativeGetVersion();
    public static native int nativeSetupJNI();
    public static native int nativeRunMain(String library, String function, Object arguments);
    public static native void nativeLowMemory();
    public static native void nativeSendQuit();
    public static native void nativeQuit();
    public static native void nativePause();
    public static native void nativeResume();
    public static native void nativeFocusChanged(boolean hasFocus);
    public static native void onNativeDropFile(String filename);
    public static native void nativeSetScreenResolution(int surfaceWidth, int surfaceHeight, int deviceWidth,
            int deviceHeight, float rate);
    public static native void onNativeResize();
    public static native void onNativeKeyDown(int keycode);
    public static native void onNativeKeyUp(int keycode);
    public static native boolean onNativeSoftReturnKey();
    public static native void onNativeKeyboardFocusLost();
    public static native void onNativeMouse(int button, int action, float x, float y, boolean relative);
    public static native void onNativeTouch(int touchDevId, int pointerFingerId, int action, float x, float y, float p);
    public static native void onNativeAccel(float x, float y, float z);
    public static native void onNativeClipboardChanged();
    public static native void onNativeSurfaceCreated();
    public static native void onNativeSurfaceChanged();
    public static native void onNativeSurfaceDestroyed();
    public static native String nativeGetHint(String name);
    public static native boolean nativeGetHintBoolean(String name, boolean defaultValue);
    public static native void nativeSetenv(String name, String value);
    public static native void onNativeOrientationChanged(int orientation);
    public static native void nativeAddTouch(int touchId, String name);
    public static native void nativePermissionResult(int requestCode, boolean result);

    // ---- what the app supplies ----

    // Loaded in order: SDL itself first, whose JNI_OnLoad registers the natives above.
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    // The library holding SDL_main: the last one loaded.
    protected String getMainSharedObject() {
        String[] libraries = getLibraries();
        return getApplicationInfo().nativeLibraryDir + "/lib" + libraries[libraries.length - 1] + ".so";
    }

    protected String[] getArguments() {
        return new String[0];
    }

    // ---- the activity ----

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        for (String library : getLibraries()) System.loadLibrary(library);
        mSingleton = this;
        nativeSetupJNI();
        SDLAudioManager.nativeSetupJNI();
        SDLControllerManager.nativeSetupJNI();

        surface = new SurfaceView(this);
        surface.getHolder().addCallback(new SurfaceHolder.Callback() {
            @Override public void surfaceCreated(SurfaceHolder holder) {
                onNativeSurfaceCreated();
            }

            @Override public void surfaceChanged(SurfaceHolder holder, int format, int width, int height) {
                DisplayMetrics device = getResources().getDisplayMetrics();
                float rate = surface.getDisplay() != null ? surface.getDisplay().getRefreshRate() : 60f;
                nativeSetScreenResolution(width, height, device.widthPixels, device.heightPixels, rate);
                onNativeResize();
                onNativeSurfaceChanged();
                surfaceReady = true;
                startOrResume();
            }

            @Override public void surfaceDestroyed(SurfaceHolder holder) {
                surfaceReady = false;
                pauseNative();
                onNativeSurfaceDestroyed();
            }
        });
        surface.setOnTouchListener(SDLActivity::onTouch);
        setContentView(surface);
    }

    @Override
    protected void onPause() {
        super.onPause();
        resumed = false;
        pauseNative();
    }

    @Override
    protected void onResume() {
        super.onResume();
        resumed = true;
        startOrResume();
    }

    @Override
    public void onWindowFocusChanged(boolean focused) {
        super.onWindowFocusChanged(focused);
        hasFocus = focused;
        if (sdlThread != null) nativeFocusChanged(focused);
        if (focused) startOrResume();
    }

    @Override
    public void onLowMemory() {
        super.onLowMemory();
        if (sdlThread != null) nativeLowMemory();
    }

    @Override
    protected void onDestroy() {
        if (sdlThread != null) {
            nativeSendQuit();
            try {
                sdlThread.join();
            } catch (InterruptedException ignored) {
                Thread.currentThread().interrupt();
            }
            sdlThread = null;
        }
        nativeQuit();
        super.onDestroy();
    }

    private void startOrResume() {
        if (!resumed || !hasFocus || !surfaceReady || nativeRunning) return;
        nativeRunning = true;
        if (sdlThread == null) {
            final String library = getMainSharedObject();
            final String[] arguments = getArguments();
            sdlThread = new Thread(() -> {
                nativeRunMain(library, "SDL_main", arguments);
                // SDL_main returned: the game is over, so is the activity.
                runOnUiThread(() -> finish());
            }, "SDLThread");
            sdlThread.start();
        } else {
            nativeResume();
        }
    }

    private static void pauseNative() {
        if (!nativeRunning) return;
        nativeRunning = false;
        nativePause();
    }

    // Every pointer, in 0..1 of the surface, as SDL reads them.
    private static boolean onTouch(View view, MotionEvent event) {
        int action = event.getActionMasked();
        float width = Math.max(1, view.getWidth()), height = Math.max(1, view.getHeight());
        int device = event.getDeviceId();
        if (action == MotionEvent.ACTION_MOVE) {
            for (int i = 0; i < event.getPointerCount(); ++i) {
                onNativeTouch(device, event.getPointerId(i), action, event.getX(i) / width, event.getY(i) / height,
                        event.getPressure(i));
            }
        } else if (action == MotionEvent.ACTION_CANCEL) {
            for (int i = 0; i < event.getPointerCount(); ++i) {
                onNativeTouch(device, event.getPointerId(i), MotionEvent.ACTION_UP, event.getX(i) / width,
                        event.getY(i) / height, event.getPressure(i));
            }
        } else {
            int i = event.getActionIndex();
            onNativeTouch(device, event.getPointerId(i), action, event.getX(i) / width, event.getY(i) / height,
                    event.getPressure(i));
        }
        return true;
    }

    // ---- what SDL_android.c looks up on this class ----

    public static Context getContext() { return mSingleton; }
    public static Surface getNativeSurface() { return surface != null ? surface.getHolder().getSurface() : null; }
    public static DisplayMetrics getDisplayDPI() { return mSingleton.getResources().getDisplayMetrics(); }
    // SDL adds a touch device the first time one reports.
    public static void initTouch() {}
    public static boolean setActivityTitle(String title) { return true; }
    // The game is portrait; the manifest says so.
    public static void setOrientation(int w, int h, boolean resizable, String hint) {}
    public static void setWindowStyle(boolean fullscreen) {}
    public static boolean shouldMinimizeOnFocusLoss() { return false; }
    public static void minimizeWindow() { mSingleton.runOnUiThread(() -> mSingleton.moveTaskToBack(true)); }
    public static void manualBackButton() { mSingleton.runOnUiThread(() -> mSingleton.moveTaskToBack(true)); }
    public static boolean sendMessage(int command, int param) { return false; }
    public static boolean getManifestEnvironmentVariables() { return false; }
    public static boolean isAndroidTV() { return false; }
    public static boolean isChromebook() { return false; }
    public static boolean isDeXMode() { return false; }
    public static boolean isTablet() { return false; }
    public static boolean isScreenKeyboardShown() { return false; }
    public static boolean showTextInput(int x, int y, int w, int h) { return false; }
    public static boolean supportsRelativeMouse() { return false; }
    public static boolean setRelativeMouseEnabled(boolean enabled) { return false; }
    public static int createCustomCursor(int[] colors, int width, int height, int hotSpotX, int hotSpotY) { return 0; }
    public static void destroyCustomCursor(int cursorID) {}
    public static boolean setCustomCursor(int cursorID) { return false; }
    public static boolean setSystemCursor(int cursorID) { return false; }
    public static boolean clipboardHasText() { return false; }
    public static String clipboardGetText() { return ""; }
    public static void clipboardSetText(String text) {}
    // The game opens pages through its own host (HostBridge.showOpenUrl).
    public static int openURL(String url) { return -1; }
    public static int showToast(String message, int duration, int gravity, int xOffset, int yOffset) { return -1; }
    // The game asks for no permission; SDL hears a refusal at once rather than waiting for ever.
    public static void requestPermission(String permission, int requestCode) { nativePermissionResult(requestCode, false); }
}
