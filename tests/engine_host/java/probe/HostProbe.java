// Static methods for the host registry's tests to call, and natives that call back into C++.
package probe;

public final class HostProbe {
    private static String lastText = "";
    private static int lastNumber;
    private static boolean lastFlag;
    private static int voidCalls;

    private HostProbe() {}

    public static void record(String text, int number, boolean flag) {
        lastText = text;
        lastNumber = number;
        lastFlag = flag;
        voidCalls++;
    }

    public static String lastText() { return lastText; }
    public static int lastNumber() { return lastNumber; }
    public static boolean lastFlag() { return lastFlag; }
    public static int voidCalls() { return voidCalls; }

    public static String echo(String text) { return text; }
    public static int add(int a, int b) { return a + b; }
    public static boolean negate(boolean flag) { return !flag; }
    public static long twice(long value) { return value * 2; }
    public static float halfOf(float value) { return value / 2; }
    public static double thirdOf(double value) { return value / 3; }
    public static String describe(long l, float f, double d, boolean z) { return l + "/" + f + "/" + d + "/" + z; }

    // What Java itself sees of a text: UTF-16 units and code points.
    public static int utf16Length(String text) { return text.length(); }
    public static int codePoints(String text) { return text.codePointCount(0, text.length()); }
    public static String giantUnit() { return new String(Character.toChars(0x25771)); }

    public static String nullText() { return null; }
    public static void fail() { throw new IllegalStateException("probe failure"); }
    public static int failWithInt() { throw new IllegalStateException("probe failure"); }

    private static native void nativePing();
    private static native void nativeText(String text);
    private static native void nativeNumber(int number);
    private static native void nativeLong(long number);
    private static native void nativeFlag(boolean flag);
    private static native void neverRegistered();

    public static void callBack(String text) {
        nativePing();
        nativeText(text);
        nativeNumber(text.length());
        nativeLong(1L << 40);
        nativeFlag(true);
    }

    public static boolean callUnregistered() {
        try {
            neverRegistered();
            return true;
        } catch (UnsatisfiedLinkError expected) {
            return false;
        }
    }
}
