// Stand-in for the Android platform's ActivityNotFoundException: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.content;

public class ActivityNotFoundException extends RuntimeException {
    private static final long serialVersionUID = 1L;
}
