// A host class without any of the bridge's methods: every wrapper must do nothing against it.
package org.miketroopers.host.test;

public final class EmptyHost {
    private EmptyHost() {}

    public static void unrelated() {}
}
