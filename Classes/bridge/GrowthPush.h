// The push service's module for the game: initialise, register the device, tags, the badge, and the
// callback for a notification the player opened. It reaches the service through the host's push
// bridge class, like every other host call.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Value.h"

namespace growthpush {

enum GPEnvironment {
    GPEnvironmentUnknown = 0,
    GPEnvironmentDevelopment = 1,
    GPEnvironmentProduction = 2,
};

class GrowthPush {
public:
    using OpenNotificationCallback = std::function<void(const engine::Value& payload)>;

    // The secret goes to the host and nowhere else: never to a log.
    static void initialize(int applicationId, const std::string& secret, GPEnvironment environment,
                           bool debug);
    static void registerDeviceToken(const std::string& senderId);
    static void setDeviceTags();
    static void setTag(const std::string& name);
    static void clearBadge();

    // Called with the notification's payload (a JSON object read into a value map) when the player
    // opens the app from a push.
    static void setOpenNotificationCallback(OpenNotificationCallback callback);
    template <class Target, class Method>
    static void setOpenNotificationCallback(Target* target, Method method) {
        setOpenNotificationCallback(
            [target, method](const engine::Value& payload) { (target->*method)(payload); });
    }

    // The native entry point "didOpenRemoteNotification": parses json and calls the callback. A
    // payload that is not JSON still reaches the callback, as a null value: the app was opened.
    static void didOpenRemoteNotification(const std::string& json);
    // Forgets the opened-notification callback.
    static void reset();

    // Lets the host call didOpenRemoteNotification (done by NativeEntryPoints::registerAll).
    static bool registerNativeEntryPoint();
};

}  // namespace growthpush
