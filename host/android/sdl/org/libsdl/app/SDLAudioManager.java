// What SDL_android.c registers and looks up for audio through Java's AudioTrack. SDL reaches the
// speakers through AAudio or OpenSL ES first, natively; this Java path answers "no device".
package org.libsdl.app;

public final class SDLAudioManager {
    private SDLAudioManager() {}

    public static native int nativeSetupJNI();

    public static int[] audioOpen(int sampleRate, int audioFormat, int desiredChannels, int desiredFrames) { return null; }
    public static void audioWriteByteBuffer(byte[] buffer) {}
    public static void audioWriteShortBuffer(short[] buffer) {}
    public static void audioWriteFloatBuffer(float[] buffer) {}
    public static void audioClose() {}
    public static int[] captureOpen(int sampleRate, int audioFormat, int desiredChannels, int desiredFrames) { return null; }
    public static int captureReadByteBuffer(byte[] buffer, boolean blocking) { return -1; }
    public static int captureReadShortBuffer(short[] buffer, boolean blocking) { return -1; }
    public static int captureReadFloatBuffer(float[] buffer, boolean blocking) { return -1; }
    public static void captureClose() {}
    public static void audioSetThreadPriority(boolean iscapture, int deviceId) {}
}
