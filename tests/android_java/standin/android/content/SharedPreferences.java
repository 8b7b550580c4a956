// Stand-in for the Android platform's SharedPreferences: only the members the app's Java uses, so the
// sources compile here; nothing of it runs.
package android.content;

public interface SharedPreferences {
    String getString(String key, String defaultValue);
    Editor edit();

    interface Editor {
        Editor putString(String key, String value);
        void apply();
    }
}
