// The build's settings: the host's class paths, the ad-configuration server and its credentials,
// the share links, the push service's ids and the desktop host's choices. They come from
// "settings.json" in the resources, overridden key by key by a "settings.json" in the data folder;
// nothing of them is written in code, and the credentials never reach a log.
#pragma once

#include <map>
#include <string>

namespace bridge {

class Settings {
public:
    static Settings& getInstance();

    // Back to the built-in values: every text empty, every switch off.
    void reset();
    // reset(), then the resources' "settings.json" (found through the search paths), then the data
    // folder's. A missing file is fine; a broken one logs what is wrong and leaves the values it had.
    void load();
    // Applies one JSON object over the current values. sourceName names the file in log lines.
    // False when the text is not a JSON object; a key of the wrong type or an unknown key is
    // logged and skipped, and the other keys still apply.
    bool merge(const std::string& jsonText, const std::string& sourceName);

    // The host activity's class with the static methods of the bridge ("a/b/C").
    std::string hostClassPath;
    // The class of the push service's bridge.
    std::string pushClassPath;

    std::string adTarnHost;
    std::string adTarnUser;
    std::string adTarnPassword;
    // A PEM file of the certificate authorities trusted for the service's https, in place of the
    // system's (a private CA); empty for the system's.
    std::string adTarnCaFile;

    std::string shareLinkIos;
    std::string shareLinkAndroid;

    int pushApplicationId = 0;
    std::string pushSecret;
    std::string pushSenderId;

    // The desktop host: whether a simulated reward video is ready, how long it plays (0 to 3600
    // seconds), whether it is watched to its end (false: the player skips it, no reward), and the
    // share page of each service ("twitter", "facebook", "line") with {text} and {link} to fill in.
    bool desktopVideoReady = false;
    double desktopVideoSeconds = 3.0;
    bool desktopVideoRewarded = true;
    std::map<std::string, std::string> desktopSharePages;

private:
    Settings() = default;
};

}  // namespace bridge
