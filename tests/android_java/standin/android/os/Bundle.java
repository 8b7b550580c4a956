// Stand-in for the Android platform's Bundle: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.os;

public final class Bundle {
}
