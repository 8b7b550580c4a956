// The push service off the phone: there is none, so each call is logged and what the game asked
// for is recorded in a file in the data folder. The secret is never recorded or logged.
#pragma once

#include <string>
#include <vector>

class PushRecord {
public:
    explicit PushRecord(std::string path) : path_(std::move(path)) {}

    void initialize(int applicationId, int environment, bool debug);
    void registerDeviceToken(const std::string& senderId);
    void setDeviceTags();
    void setTag(const std::string& name);
    void clearBadge();

    int badgeClears() const { return badgeClears_; }
    const std::vector<std::string>& tags() const { return tags_; }

private:
    void save() const;

    std::string path_;
    int applicationId_ = 0;
    int environment_ = 0;
    bool debug_ = false;
    bool initialized_ = false;
    std::string senderId_;
    bool deviceTags_ = false;
    std::vector<std::string> tags_;
    int badgeClears_ = 0;
};
