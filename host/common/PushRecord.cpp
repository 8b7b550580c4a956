// The record is rewritten whole on every call: it is small, and the latest state is what QA reads.
#include "PushRecord.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {

// The record starts with environment 0, so calls made before initialize() are saved as "unknown".
const char* environmentName(int environment) {
    switch (environment) {
        case 1:
            return "development";
        case 2:
            return "production";
        default:
            return "unknown";
    }
}

}  // namespace

// Like the other setters, this changes the fields first and saves last, so the file holds the new
// state. Nothing is read back from an earlier file: the first call on a new object replaces it.
void PushRecord::initialize(int applicationId, int environment, bool debug) {
    applicationId_ = applicationId;
    environment_ = environment;
    debug_ = debug;
    initialized_ = true;
    engine::log("push: initialize application %d, %s, debug %s", applicationId, environmentName(environment),
                debug ? "on" : "off");
    save();
}

void PushRecord::registerDeviceToken(const std::string& senderId) {
    senderId_ = senderId;
    engine::log("push: register the device");
    save();
}

void PushRecord::setDeviceTags() {
    deviceTags_ = true;
    engine::log("push: device tags");
    save();
}

void PushRecord::setTag(const std::string& name) {
    // A name is kept once, in the order first set; repeating it still logs and saves.
    if (std::find(tags_.begin(), tags_.end(), name) == tags_.end()) tags_.push_back(name);
    engine::log("push: tag %s", name.c_str());
    save();
}

void PushRecord::clearBadge() {
    ++badgeClears_;
    save();
}

void PushRecord::save() const {
    nlohmann::json record = {
        {"initialized", initialized_},
        {"application_id", applicationId_},
        {"environment", environmentName(environment_)},
        {"debug", debug_},
        {"sender_id", senderId_},
        {"device_tags", deviceTags_},
        {"tags", tags_},
        {"badge_clears", badgeClears_},
    };
    // By default dump() throws on text that is not valid UTF-8. With replace, a bad byte in a tag
    // or sender id becomes the replacement character and the record is still written.
    engine::FileUtils::getInstance()->writeStringToFile(
        record.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", path_);
}
