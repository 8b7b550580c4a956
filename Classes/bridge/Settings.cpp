// Reading the settings files with nlohmann-json. Values are checked by type; the values themselves
// are never logged, only the key and what was wrong with it.
#include "bridge/Settings.h"

#include <climits>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/base/FileUtils.h"
#include "engine/base/JsonDocument.h"
#include "engine/base/Log.h"

namespace bridge {

namespace {

// Fills the Settings singleton in layers. load resets it, merges the settings.json that FileUtils
// finds, then the one in the writable folder, and each merge overwrites only the keys its file
// holds with a fitting value. Inside merge a Reader does the checking: its typed methods hand read
// a lambda that stores the value or returns false, and read logs the refusal. An absent key is
// therefore silent, and a wrong one keeps the value of the layer below.
constexpr const char* kFileName = "settings.json";
// A simulated reward video longer than an hour is a typo, not a choice.
constexpr double kMostVideoSeconds = 3600;

using Json = nlohmann::json;

// One Reader serves one merge. source_ heads the log lines and also supplies the folder for
// relative paths. The path arguments are dotted prefixes, empty or ending in a dot, so that path +
// key reads as "ad_tarn.host".
class Reader {
public:
    Reader(const std::string& sourceName) : source_(sourceName) {}

    void text(const Json& object, const char* key, std::string& out, const std::string& path) {
        // Each lambda must leave out untouched when it returns false; the "kept as it was" in the
        // log line depends on it.
        read(object, key, path, "a text", [&](const Json& v) {
            if (!v.is_string()) return false;
            out = v.get<std::string>();
            return true;
        });
    }
    void integer(const Json& object, const char* key, int& out, const std::string& path) {
        read(object, key, path, "a whole number", [&](const Json& v) {
            // The type test comes first, so 5.0, which JSON parsing yields as a float, is refused
            // rather than converted.
            auto value = v.is_number_integer() ? engine::jsonInt(v, INT_MIN, INT_MAX) : std::nullopt;
            if (value) out = *value;
            return value.has_value();
        });
    }
    // A path; a relative one is taken from the folder of the file that names it.
    void file(const Json& object, const char* key, std::string& out, const std::string& path) {
        read(object, key, path, "a file path", [&](const Json& v) {
            if (!v.is_string()) return false;
            std::filesystem::path named = v.get<std::string>();
            // An empty path stays empty, since joining it would yield the folder itself. With the
            // source /data/settings.json, "ca.pem" becomes /data/ca.pem and an absolute path is
            // left alone.
            if (!named.empty() && named.is_relative())
                named = std::filesystem::path(source_).parent_path() / named;
            out = named.string();
            return true;
        });
    }
    void seconds(const Json& object, const char* key, double& out, double most, const std::string& path) {
        // Held in a named string because read takes a bare pointer to it; for a most of 3600 the
        // text ends in "from 0 to 3600".
        const std::string expected =
            "a number of seconds from 0 to " + std::to_string(static_cast<int>(most));
        read(object, key, path, expected.c_str(), [&](const Json& v) {
            auto value = engine::jsonNumber(v, 0, most);
            if (value) out = *value;
            return value.has_value();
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
        // A key holding null counts as present: it goes to apply, fails the type test there and is
        // logged.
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
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static Settings settings;
    return settings;
}

// Assigns over the one instance, so references from getInstance stay valid while the fields return
// to their defaults.
void Settings::reset() {
    *this = Settings();
}

void Settings::load() {
    // Without this a second load would keep values whose keys have since gone from the files.
    reset();
    auto* files = engine::FileUtils::getInstance();
    std::string resourcePath = files->fullPathForFilename(kFileName);
    if (!resourcePath.empty()) {
        // Merged first so that the writable copy below can override it key by key.
        if (auto text = files->getStringFromFile(resourcePath)) merge(*text, resourcePath);
    }
    std::string localPath = files->getWritablePath() + kFileName;
    // The comparison keeps one file from being merged twice, and its complaints from being logged
    // twice, when the lookup already returned the writable copy.
    if (localPath != resourcePath && files->isFileExist(localPath)) {
        if (auto text = files->getStringFromFile(localPath)) merge(*text, localPath);
    }
}

// False means that nothing was applied. A single bad value does not count as failure: it is
// logged, the other keys are still read and the result is true.
bool Settings::merge(const std::string& jsonText, const std::string& sourceName) {
    // The error names the place and quotes at most a number, never a text that may be a credential.
    engine::JsonDocument parsed = engine::JsonDocument::parse(jsonText);
    if (!parsed.ok()) {
        engine::log("%s: %s; settings left as they were", sourceName.c_str(), parsed.error.c_str());
        return false;
    }
    const Json& root = parsed.value;
    if (!root.is_object()) {
        engine::log("%s: the settings must be a JSON object; settings left as they were", sourceName.c_str());
        return false;
    }
    Reader reader(sourceName);
    // A key added to the reads below must be added to its list as well, or it will be applied and
    // still be logged as unknown.
    reader.unknownKeys(
        root, {"host_class_path", "push_class_path", "ad_tarn", "share_links", "push", "desktop"}, "");
    reader.text(root, "host_class_path", hostClassPath, "");
    reader.text(root, "push_class_path", pushClassPath, "");
    // A missing section skips its whole block and leaves those fields as an earlier merge or the
    // defaults set them.
    if (const Json* adTarn = reader.object(root, "ad_tarn", "")) {
        reader.unknownKeys(*adTarn, {"host", "user", "password", "ca_file"}, "ad_tarn.");
        reader.text(*adTarn, "host", adTarnHost, "ad_tarn.");
        reader.text(*adTarn, "user", adTarnUser, "ad_tarn.");
        reader.text(*adTarn, "password", adTarnPassword, "ad_tarn.");
        reader.file(*adTarn, "ca_file", adTarnCaFile, "ad_tarn.");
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
        reader.seconds(*desktop, "video_seconds", desktopVideoSeconds, kMostVideoSeconds, "desktop.");
        reader.flag(*desktop, "video_rewarded", desktopVideoRewarded, "desktop.");
        if (const Json* pages = reader.object(*desktop, "share_pages", "desktop.")) {
            // The keys are service names chosen by the file, so there is no list of known ones to
            // check. Pages are set one by one, and services named only in an earlier file remain.
            for (const auto& [service, page] : pages->items()) {
                std::string value;
                reader.text(*pages, service.c_str(), value, "desktop.share_pages.");
                // reader.text logs a page that is not a text but leaves value empty; this test
                // keeps that empty text from replacing a page set earlier.
                if (page.is_string()) desktopSharePages[service] = value;
            }
        }
    }
    return true;
}

}  // namespace bridge
