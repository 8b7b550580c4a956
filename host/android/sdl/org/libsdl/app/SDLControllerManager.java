// What SDL_android.c registers and looks up for game controllers; the game is played by touch and
// never opens one.
package org.libsdl.app;

public final class SDLControllerManager {
    private SDLControllerManager() {}

    public static native int nativeSetupJNI();
    public static native int onNativePadDown(int deviceId, int keycode);
    public static native int onNativePadUp(int deviceId, int keycode);
    public static native void onNativeJoy(int deviceId, int axis, float value);
    public static native void onNativeHat(int deviceId, int hatId, int x, int y);
    public static native int nativeAddJoystick(int deviceId, String name, String desc, int vendorId, int productId,
            boolean isAccelerometer, int buttonMask, int naxes, int nhats, int nballs);
    public static native int nativeRemoveJoystick(int deviceId);
    public static native int nativeAddHaptic(int deviceId, String name);
    public static native int nativeRemoveHaptic(int deviceId);

    public static void pollInputDevices() {}
    public static void pollHapticDevices() {}
    public static void hapticRun(int deviceId, float intensity, int length) {}
    public static void hapticStop(int deviceId) {}
}
