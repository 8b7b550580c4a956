// The request and its answer handler. The credentials go in the Authorization header over https
// (or to this machine), never in the URL, and neither they nor the unique id reach a log line.
#include "bridge/AdTarn.h"

#include <utility>
#include <vector>

#include "bridge/AdTarnAnswer.h"
#include "bridge/Settings.h"
#include "engine/base/Log.h"
#include "engine/host/StaticMethodHost.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"

namespace {

// Fetches the ad configuration over HTTP and keeps it in AdTarn's static members, where
// getFrequency and getReleaseStatus look it up without touching the network. loadAdTarn builds the
// request from the settings and two values supplied by the host; handle judges the response,
// stores what an accepted answer holds and passes one status number to the callback. Until an
// answer has been stored, both lookups return kMissing. One request handle and one generation
// counter are shared by all loads, and reset uses both to cut off work still under way.
constexpr const char* kAdTarnClass = "jp/tarn/AdTarn/AdTarn";

engine::HttpRequestHandle& pendingRequest() {
    static engine::HttpRequestHandle handle;
    return handle;
}

// Bumped by reset(), so a callback posted before it never runs after it.
int& generation() {
    static int value = 0;
    return value;
}

// The service's base URL from the settings' host: "ads.example.com" means https; a value with a
// scheme ("http://127.0.0.1:8080") is taken as it is.
std::string baseUrl(std::string host) {
    while (!host.empty() && (host.back() == '/' || host.back() == ' ')) host.pop_back();
    while (!host.empty() && host.front() == ' ') host.erase(host.begin());
    // A value such as " / " is trimmed to nothing; the empty result tells loadAdTarn that no host
    // is set.
    if (host.empty()) return {};
    if (host.find("://") == std::string::npos) host = "https://" + host;
    return host;
}

// These are statuses from inside the answer's body, not HTTP ones. A null result makes handle log
// the parsed answer instead.
const char* statusLine(int status) {
    switch (status) {
        case 200:
            return "AdTarn:新規バージョンを追加しました";
        case 401:
            return "AdTarn:アプリが登録されていません";
        case 402:
            return "AdTarn:パラメーターが足りません";
        case 403:
            return "AdTarn:広告設定がありません";
        case 404:
            return "AdTarn:新規バージョンの保存に失敗しました";
        case 405:
            return "AdTarn:バージョンの保存に失敗しました";
        default:
            return nullptr;
    }
}

// 403 counts as stored too, so a release status that arrives without ad settings is still kept.
bool isStored(int status) {
    return status == 200 || status == 201 || status == 403;
}

void store(const AdTarnAnswer& answer) {
    // Types absent from the answer keep what an earlier answer gave them.
    for (const auto& [type, entries] : answer.adTypes) AdTarn::adSetting[type] = entries;
    // The release status shares the map with the ad types under a key of its own, which is why
    // getFrequency checks that an entry is a map.
    if (answer.releaseStatus) AdTarn::adSetting["release_status"] = *answer.releaseStatus;
    if (answer.iosRelease) AdTarn::isIosRelease = *answer.iosRelease;
}

// Each path calls finish once, so the caller hears one result per response, whether it failed,
// could not be read or was parsed.
void handle(const engine::HttpResponse& response, const AdTarn::Callback& callback,
            const std::vector<std::string>& secrets) {
    auto finish = [&callback](int status) {
        if (callback) callback(status);
    };
    // A server error page is no configuration: it counts as a failed transfer.
    const bool answered = response.succeeded && response.statusCode >= 200 && response.statusCode < 300;
    // An HTTP 404 ends here as kTransferFailed, while a 404 inside the body of an HTTP 200 goes on
    // and reaches the callback as 404.
    if (!answered) {
        engine::log("AdTarn load failure");
        if (response.succeeded)
            engine::log("AdTarn: the server answered with HTTP status %ld", response.statusCode);
        else
            engine::log("AdTarn: %s", AdTarnAnswer::redact(response.error, secrets).c_str());
        finish(AdTarn::kTransferFailed);
        return;
    }

    const AdTarnAnswer answer = AdTarnAnswer::parse(response.body, secrets);
    engine::log("AdTarn:json data\n%s", answer.bodyForLog.c_str());
    engine::log("AdTarn:parse json\n%s", answer.dumpForLog.c_str());
    for (const std::string& problem : answer.problems) engine::log("AdTarn: %s", problem.c_str());

    if (!answer.readable) {
        engine::log("AdTarn:jsonのパースor取得に失敗しました");
        finish(AdTarn::kUnreadable);
    } else {
        if (const char* line = statusLine(answer.status))
            engine::logText(line);
        else if (answer.status == 201)
            engine::log("AdTarn:parse json\n%s", answer.dumpForLog.c_str());
        else
            engine::log("AdTarn:json data:%s", answer.dumpForLog.c_str());
        // Stored before finish, so a callback that asks for a frequency already gets the new one.
        if (isStored(answer.status)) store(answer);
        finish(answer.status);
        // Only an answer that was read is a success; an unreadable one has said so above.
        engine::log("AdTarn load success");
    }
}

// Collects the strings to be kept out of the log: the forms the credentials can take, and the
// unique id.
std::vector<std::string> secretsOf(const bridge::Settings& settings, const std::string& uniqueId) {
    std::vector<std::string> secrets =
        engine::HttpClient::credentialForms(settings.adTarnUser, settings.adTarnPassword);
    secrets.push_back(uniqueId);
    return secrets;
}

}  // namespace

AdTarn* AdTarn::getInstance() {
    static AdTarn instance;
    return &instance;
}

// The method is found by name and by a descriptor meaning no arguments and a Java String result,
// so a rename on the Java side shows up only at run time.
std::string AdTarn::getVersionNo() {
    return engine::StaticMethodHost::current().callString(kAdTarnClass, "getVersionNo",
                                                          "()Ljava/lang/String;");
}

std::string AdTarn::getUniqueId() {
    return engine::StaticMethodHost::current().callString(kAdTarnClass, "getUniqueId",
                                                          "()Ljava/lang/String;");
}

void AdTarn::loadAdTarn(Callback callback) {
    const std::string versionNo = getVersionNo();
    engine::log("AdTarn:VersionNo:%s", versionNo.c_str());
    const std::string uniqueId = getUniqueId();
    // Comes before the host check, so a load without a host also ends the request before it.
    pendingRequest().cancel();

    const bridge::Settings& settings = bridge::Settings::getInstance();
    const std::string base = baseUrl(settings.adTarnHost);
    if (base.empty()) {
        engine::log("AdTarn: no ad-configuration host in the settings; the game goes on without ad settings");
        // Called back like an answer would be, on a later turn of the main loop.
        engine::Director::getInstance()->postToMainThread(
            [callback = std::move(callback), expected = generation()] {
                // If reset raises the counter from 0 to 1 before this turn comes, the expected 0
                // no longer matches and the callback is skipped.
                if (callback && expected == generation()) callback(kTransferFailed);
            });
        return;
    }

    engine::HttpRequest request;
    request.url = base + kPath;
    request.query = {{"unique_id", uniqueId},
                     {"platform_id", std::to_string(kPlatformAndroid)},
                     {"version_no", versionNo}};
    request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    request.userName = settings.adTarnUser;
    request.password = settings.adTarnPassword;
    request.caFile = settings.adTarnCaFile;
    request.timeout = requestTimeout;
    request.maxResponseBytes = maxAnswerBytes;
    // Must stay ahead of send, which is handed the request by move.
    engine::log("AdTarn.requestURL:%s", engine::HttpClient::describeForLog(request).c_str());

    // The callback and the secrets travel inside the lambda, because this function's locals are
    // gone when the response arrives.
    pendingRequest() = engine::HttpClient::getInstance().send(
        std::move(request),
        [callback = std::move(callback), secrets = secretsOf(settings, uniqueId)](
            const engine::HttpResponse& response) { handle(response, callback, secrets); });
}

// Looks down three levels, with the index as text: type "5" and index 0 read
// adSetting["5"]["0"]["frequency"]. A gap at any level gives kMissing.
int AdTarn::getFrequency(std::string type, int index) {
    auto entries = adSetting.find(type);
    if (entries == adSetting.end() || entries->second.type() != engine::Value::Type::Map) return kMissing;
    const engine::ValueMap& byIndex = entries->second.asValueMap();
    auto entry = byIndex.find(std::to_string(index));
    if (entry == byIndex.end() || entry->second.type() != engine::Value::Type::Map) return kMissing;
    const engine::ValueMap& row = entry->second.asValueMap();
    auto frequency = row.find("frequency");
    return frequency == row.end() ? kMissing : frequency->second.asInt();
}

int AdTarn::getReleaseStatus() {
    auto found = adSetting.find("release_status");
    return found == adSetting.end() ? kMissing : found->second.asInt();
}

void AdTarn::reset() {
    // Cancelling deals with a request already sent; raising the generation deals with a callback
    // that was only posted, which has no handle to cancel.
    pendingRequest().cancel();
    ++generation();
    adSetting.clear();
    isIosRelease = false;
    // The limits are static and may have been changed, so they go back to 10 seconds and 65536
    // bytes for the next load.
    requestTimeout = std::chrono::milliseconds(10000);
    maxAnswerBytes = 64 * 1024;
}
