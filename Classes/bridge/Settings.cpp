// Reading the settings files with nlohmann-json. Values are checked by type; the values themselves
// are never logged, only the key and what was wrong with it.
#include "bridge/Settings.h"

#include <nlohmann/json.hpp>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace bridge {

namespace {

constexpr const char* kFileName = "settings.json";

using Json = nlohmann::json;

class Reader {
public:
    Reader(const std::string& sourceName) : source_(sourceName) {}

    void text(const Json& object, const char* key, std::string& out, const std::string& path) {
        read(object, key, path, "a text", [&](const Json& v) {
            if (!v.is_string()) return false;
            out = v.get<std::string>();
            return true;
        });
    }
    void integer(const Json& object, const char* key, int& out, const std::string& path) {
        read(object, key, path, "a whole number", [&](const Json& v) {
            if (!v.is_number_integer()) return false;
            auto value = v.get<int64_t>();
            if (value < INT32_MIN || value > INT32_MAX) return false;
            out = static_cast<int>(value);
            return true;
        });
    }
    void number(const Json& object, const char* key, double& out, const std::string& path) {
        read(object, key, path, "a number of 0 or more", [&](const Json& v) {
            if (!v.is_number() || v.get<double>() < 0) return false;
            out = v.get<double>();
            return true;
        });
    }
    void flag(const Json& object, const char* key, bool& out, const std::string& path) {
        read(object, key, path, "true or false", [&](const Json& v) {
            if (!v.is_boolean()) return false;
            out = v.get<bool>();
            return true;
        });
    }
    // The object under key, or nullptr (with a log line when it is there but not an object).
    const Json* object(const Json& parent, const char* key, const std::string& path) {
        auto found = parent.find(key);
        if (found == parent.end()) return nullptr;
        if (!found->is_object()) {
            complain(path + key, "an object");
            return nullptr;
        }
        return &*found;
    }
    // Logs the keys of object that the reader does not know: a typo would otherwise pass unseen.
    void unknownKeys(const Json& object, std::initializer_list<const char*> known, const std::string& path) {
        for (const auto& [key, value] : object.items()) {
            bool isKnown = false;
            for (const char* name : known) isKnown = isKnown || key == name;
            if (!isKnown)
                engine::log("%s: unknown key \"%s%s\" ignored", source_.c_str(), path.c_str(), key.c_str());
        }
    }

private:
    template <class Apply>
    void read(const Json& object, const char* key, const std::string& path, const char* expected,
              Apply apply) {
        auto found = object.find(key);
        if (found == object.end()) return;
        if (!apply(*found)) complain(path + key, expected);
    }
    void complain(const std::string& key, const char* expected) {
        engine::log("%s: \"%s\" must be %s; kept as it was", source_.c_str(), key.c_str(), expected);
    }

    std::string source_;
};

}  // namespace

Settings& Settings::getInstance() {
    static Settings settings;
    return settings;
}

void Settings::reset() {
    *this = Settings();
}

void Settings::load() {
    reset();
    auto* files = engine::FileUtils::getInstance();
    std::string resourcePath = files->fullPathForFilename(kFileName);
    if (!resourcePath.empty()) {
        if (auto text = files->getStringFromFile(resourcePath)) merge(*text, resourcePath);
    }
    std::string localPath = files->getWritablePath() + kFileName;
    if (localPath != resourcePath && files->isFileExist(localPath)) {
        if (auto text = files->getStringFromFile(localPath)) merge(*text, localPath);
    }
}

bool Settings::merge(const std::string& jsonText, const std::string& sourceName) {
    Json root;
    try {
        root = Json::parse(jsonText);
    } catch (const Json::parse_error& error) {
        // Only the place: the parser's message quotes the text, which may hold a credential.
        engine::log("%s: not valid JSON (byte %zu); settings left as they were", sourceName.c_str(),
                    error.byte);
        return false;
    }
    if (!root.is_object()) {
        engine::log("%s: the settings must be a JSON object; settings left as they were", sourceName.c_str());
        return false;
    }
    Reader reader(sourceName);
    reader.unknownKeys(
        root, {"host_class_path", "push_class_path", "ad_tarn", "share_links", "push", "desktop"}, "");
    reader.text(root, "host_class_path", hostClassPath, "");
    reader.text(root, "push_class_path", pushClassPath, "");
    if (const Json* adTarn = reader.object(root, "ad_tarn", "")) {
        reader.unknownKeys(*adTarn, {"host", "user", "password"}, "ad_tarn.");
        reader.text(*adTarn, "host", adTarnHost, "ad_tarn.");
        reader.text(*adTarn, "user", adTarnUser, "ad_tarn.");
        reader.text(*adTarn, "password", adTarnPassword, "ad_tarn.");
    }
    if (const Json* links = reader.object(root, "share_links", "")) {
        reader.unknownKeys(*links, {"ios", "android"}, "share_links.");
        reader.text(*links, "ios", shareLinkIos, "share_links.");
        reader.text(*links, "android", shareLinkAndroid, "share_links.");
    }
    if (const Json* push = reader.object(root, "push", "")) {
        reader.unknownKeys(*push, {"application_id", "secret", "sender_id"}, "push.");
        reader.integer(*push, "application_id", pushApplicationId, "push.");
        reader.text(*push, "secret", pushSecret, "push.");
        reader.text(*push, "sender_id", pushSenderId, "push.");
    }
    if (const Json* desktop = reader.object(root, "desktop", "")) {
        reader.unknownKeys(*desktop, {"video_ready", "video_seconds", "video_rewarded", "share_pages"},
                           "desktop.");
        reader.flag(*desktop, "video_ready", desktopVideoReady, "desktop.");
        reader.number(*desktop, "video_seconds", desktopVideoSeconds, "desktop.");
        reader.flag(*desktop, "video_rewarded", desktopVideoRewarded, "desktop.");
        if (const Json* pages = reader.object(*desktop, "share_pages", "desktop.")) {
            for (const auto& [service, page] : pages->items()) {
                std::string value;
                reader.text(*pages, service.c_str(), value, "desktop.share_pages.");
                if (page.is_string()) desktopSharePages[service] = value;
            }
        }
    }
    return true;
}

}  // namespace bridge
