// The ad-configuration service's host class: the installation's identifiers its request carries.
package jp.tarn.AdTarn;

public final class AdTarn {
    // Where the identifiers come from: the app's package info and a stored id on a phone.
    public interface Identity {
        String versionNo();
        String uniqueId();
    }

    private static volatile Identity identity;

    private AdTarn() {}

    public static void install(Identity source) {
        identity = source;
    }

    // ()Ljava/lang/String;
    public static String getVersionNo() {
        Identity source = identity;
        return source != null ? source.versionNo() : "";
    }

    // ()Ljava/lang/String;
    public static String getUniqueId() {
        Identity source = identity;
        return source != null ? source.uniqueId() : "";
    }
}
