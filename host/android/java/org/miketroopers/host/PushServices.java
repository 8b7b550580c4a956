// The push service's SDK as PushBridge needs it; on a phone the SDK itself, in the tests a recorder.
package org.miketroopers.host;

public interface PushServices {
    // environment: 0 unknown, 1 development, 2 production.
    void initialize(int applicationId, String secret, int environment, boolean debug);
    void registerDeviceToken(String senderId);
    void setDeviceTags();
    void setTag(String name);
    void clearBadge();
    void runOnGameThread(Runnable task);

    PushServices NONE = new PushServices() {
        @Override public void initialize(int applicationId, String secret, int environment, boolean debug) {}
        @Override public void registerDeviceToken(String senderId) {}
        @Override public void setDeviceTags() {}
        @Override public void setTag(String name) {}
        @Override public void clearBadge() {}
        @Override public void runOnGameThread(Runnable task) { task.run(); }
    };
}
