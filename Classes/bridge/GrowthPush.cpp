// The push module's host calls, and the opened-notification payload read from JSON into the
// engine's value types.
#include "bridge/GrowthPush.h"

#include <nlohmann/json.hpp>

#include "bridge/Settings.h"
#include "engine/base/JsonDocument.h"
#include "engine/base/Log.h"
#include "engine/host/StaticMethodHost.h"

namespace growthpush {

namespace {

// Deeper payloads are cut off as null rather than recursed into without end.
constexpr int kMaxPayloadDepth = 32;

// Links the game and the host's push class in both directions. Outgoing calls pass through
// callPush to the class path in Settings. Incoming, registerNativeEntryPoint binds
// didOpenRemoteNotification, which parses the text, converts it with toValue and hands it to the
// one callback kept in this function's static. A notification that arrives while no callback is
// set is dropped, not queued, so the callback has to be set before the host reports one.
GrowthPush::OpenNotificationCallback& openCallback() {
    static GrowthPush::OpenNotificationCallback callback;
    return callback;
}

void callPush(const char* name, const char* signature, engine::HostArgs args = {}) {
    engine::StaticMethodHost::current().callVoid(bridge::Settings::getInstance().pushClassPath, name,
                                                 signature, args);
}

engine::Value toValue(const nlohmann::json& json, int depth) {
    // The root is depth 0, so values down to depth 32 are kept and those at depth 33 become null,
    // while the containers around them survive.
    if (depth > kMaxPayloadDepth) return {};
    switch (json.type()) {
        case nlohmann::json::value_t::boolean:
            return json.get<bool>();
        case nlohmann::json::value_t::number_integer:
            return static_cast<long long>(json.get<int64_t>());
        case nlohmann::json::value_t::number_unsigned: {
            auto value = json.get<uint64_t>();
            // 9223372036854775807 still fits and stays an exact integer; 9223372036854775808 is
            // one too many and becomes a double, which may round large values.
            if (value <= static_cast<uint64_t>(INT64_MAX)) return static_cast<long long>(value);
            return static_cast<double>(value);
        }
        case nlohmann::json::value_t::number_float:
            return json.get<double>();
        case nlohmann::json::value_t::string:
            return json.get<std::string>();
        case nlohmann::json::value_t::array: {
            engine::ValueVector items;
            for (const auto& item : json) items.push_back(toValue(item, depth + 1));
            return items;
        }
        case nlohmann::json::value_t::object: {
            engine::ValueMap members;
            for (const auto& [key, member] : json.items()) members[key] = toValue(member, depth + 1);
            return members;
        }
        // JSON null ends up here and becomes an empty Value.
        default:
            return {};
    }
}

}  // namespace

void GrowthPush::initialize(int applicationId, const std::string& secret, GPEnvironment environment,
                            bool debug) {
    // The environment crosses as its enumerator's number, GPEnvironmentProduction as 2, so
    // renumbering the enum changes what the host receives.
    callPush("initialize", "(ILjava/lang/String;IZ)V",
             {int32_t{applicationId}, secret, int32_t{static_cast<int32_t>(environment)}, debug});
}

void GrowthPush::registerDeviceToken(const std::string& senderId) {
    callPush("registerDeviceToken", "(Ljava/lang/String;)V", {senderId});
}

void GrowthPush::setDeviceTags() {
    callPush("setDeviceTags", "()V");
}

void GrowthPush::setTag(const std::string& name) {
    callPush("setTag", "(Ljava/lang/String;)V", {name});
}

void GrowthPush::clearBadge() {
    callPush("clearBadge", "()V");
}

void GrowthPush::setOpenNotificationCallback(OpenNotificationCallback callback) {
    openCallback() = std::move(callback);
}

void GrowthPush::didOpenRemoteNotification(const std::string& json) {
    // Copied: the callback may replace itself.
    OpenNotificationCallback callback = openCallback();
    // Calling an empty std::function would throw, and without a receiver there is no use in
    // parsing.
    if (!callback) return;
    engine::JsonDocument parsed = engine::JsonDocument::parse(json);
    // Stays null when parsing fails, and the callback below runs either way.
    engine::Value payload;
    if (!parsed.ok()) {
        engine::log("GrowthPush: the opened notification's payload is not JSON (%s)", parsed.error.c_str());
    } else {
        payload = toValue(parsed.value, 0);
    }
    callback(payload);
}

bool GrowthPush::registerNativeEntryPoint() {
    // The class path is read at this moment, so the settings must be loaded before registering.
    // The lambda relies on the signature's single String: at(0) throws if the list is empty.
    return engine::StaticMethodHost::current().registerNative(
        bridge::Settings::getInstance().pushClassPath, "didOpenRemoteNotification", "(Ljava/lang/String;)V",
        [](const engine::HostArgs& args) { didOpenRemoteNotification(std::get<std::string>(args.at(0))); });
}

void GrowthPush::reset() {
    openCallback() = nullptr;
}

}  // namespace growthpush
