// Stand-in for the Android platform's Surface: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.view;

public class Surface {
}
