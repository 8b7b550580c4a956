// The ad-configuration request against a real server on 127.0.0.1: what it sends, what each answer
// stores and calls back, and that failed, hostile or slow answers leave the settings as they were.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GameApplication.h"
#include "bridge/AdManager.h"
#include "bridge/AdTarn.h"
#include "bridge/Settings.h"
#include "common/DataManager.h"
#include "engine/base/Log.h"
#include "engine/host/DesktopHost.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"

namespace {

using namespace std::chrono_literals;
using engine::Director;

constexpr const char* kUser = "abcdef";
constexpr const char* kPassword = "pa55w0rd";
// "Basic " + base64("abcdef:pa55w0rd")
constexpr const char* kAuthorization = "Basic YWJjZGVmOnBhNTV3MHJk";
// Characters that must be escaped on the way, and would end the query if they were not.
constexpr const char* kUniqueId = "inst 7&x=1";
constexpr const char* kVersionNo = "1.0.3";

constexpr const char* kGoodAnswer =
    R"({"status":201,"5":[{"ad_network_id":"3","frequency":"30"}],"release_status":"2","is_ios_release":true})";

struct SeenRequest {
    std::string path;
    std::string target;
    httplib::Params params;
    std::string authorization;
    std::string contentType;
};

class AdTarnRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        AdTarn::reset();
        engine::setLogSink([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            logLines_.push_back(line);
        });

        host_ = std::make_shared<engine::DesktopHost>();
        host_->define("jp/tarn/AdTarn/AdTarn", "getUniqueId", "()Ljava/lang/String;",
                      [](const engine::HostArgs&) { return engine::HostValue{std::string(kUniqueId)}; });
        host_->define("jp/tarn/AdTarn/AdTarn", "getVersionNo", "()Ljava/lang/String;",
                      [](const engine::HostArgs&) { return engine::HostValue{std::string(kVersionNo)}; });
        engine::StaticMethodHost::install(host_);

        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::function<void(httplib::Response&)> answer;
            std::function<void(const httplib::Request&, httplib::Response&)> echo;
            {
                std::lock_guard lock(mutex_);
                echo = echo_;
                seen_.push_back({req.path, req.target, req.params, req.get_header_value("Authorization"),
                                 req.get_header_value("Content-Type")});
                answer = answer_;
            }
            // The service refuses a caller without its credentials.
            if (req.get_header_value("Authorization") != kAuthorization) {
                res.status = 401;
                res.set_content(R"({"status":401})", "application/json");
                return;
            }
            if (echo)
                echo(req, res);
            else
                answer(res);
        });
        // One request a connection: a kept-alive connection would hold the server's stop.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        serverThread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 100000 && !server_.is_running(); ++i) std::this_thread::yield();

        auto& settings = bridge::Settings::getInstance();
        settings.reset();
        settings.adTarnHost = "http://127.0.0.1:" + std::to_string(port_);
        settings.adTarnUser = kUser;
        settings.adTarnPassword = kPassword;
        answerWith(kGoodAnswer);
    }

    void TearDown() override {
        AdTarn::reset();
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        release_.notify_all();
        server_.stop();
        serverThread_.join();
        engine::StaticMethodHost::install(nullptr);
        GameApplication::resetProcessState();
        engine::setLogSink(nullptr);
        Director::reset();
        if (HasFailure() || std::getenv("MT_TEST_LOG"))
            for (const auto& line : logLines_) std::fprintf(stderr, "log: %s\n", line.c_str());
    }

    void answerWith(std::string body, int httpStatus = 200) {
        std::lock_guard lock(mutex_);
        answer_ = [body = std::move(body), httpStatus](httplib::Response& res) {
            res.status = httpStatus;
            res.set_content(body, "application/json");
        };
    }
    // Answers made from the request itself; nullptr goes back to answerWith's answer.
    void echoWith(std::function<void(const httplib::Request&, httplib::Response&)> echo) {
        std::lock_guard lock(mutex_);
        echo_ = std::move(echo);
    }

    // An answer that comes only when the test ends.
    void answerNever() {
        std::lock_guard lock(mutex_);
        answer_ = [this](httplib::Response& res) {
            std::unique_lock wait(mutex_);
            release_.wait_for(wait, 10s, [this] { return released_; });
            res.set_content(kGoodAnswer, "application/json");
        };
    }

    // Sends the request and runs frames until the callback comes, within a bound of real time for
    // the server thread to answer.
    std::optional<int> load() {
        static std::optional<int> status;
        status.reset();
        AdTarn::loadAdTarn([](int code) { status = code; });
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!status && std::chrono::steady_clock::now() < deadline) {
            Director::getInstance()->mainLoop(1.0f / 60);
            std::this_thread::yield();
        }
        return status;
    }

    bool logged(const std::string& text) {
        std::lock_guard lock(mutex_);
        for (const auto& line : logLines_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> logLines() {
        std::lock_guard lock(mutex_);
        return logLines_;
    }
    std::vector<SeenRequest> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    void clearLog() {
        std::lock_guard lock(mutex_);
        logLines_.clear();
    }

    httplib::Server server_;
    std::thread serverThread_;
    int port_ = 0;
    std::shared_ptr<engine::DesktopHost> host_;

private:
    std::mutex mutex_;
    std::condition_variable release_;
    bool released_ = false;
    std::function<void(httplib::Response&)> answer_;
    // A server that writes the request it was sent back into its answer.
    std::function<void(const httplib::Request&, httplib::Response&)> echo_;
    std::vector<SeenRequest> seen_;
    std::vector<std::string> logLines_;
};

TEST_F(AdTarnRequestTest, SendsTheIdentifiersAndTheCredentialsOnlyInTheHeader) {
    ASSERT_EQ(load(), 201);

    const std::vector<SeenRequest> requests = seen();
    ASSERT_EQ(requests.size(), 1u);
    const SeenRequest& request = requests[0];
    EXPECT_EQ(request.path, "/adTarn/Applications/getInfo");
    EXPECT_EQ(request.params,
              (httplib::Params{{"platform_id", "2"}, {"unique_id", kUniqueId}, {"version_no", kVersionNo}}));
    EXPECT_EQ(request.authorization, kAuthorization);
    EXPECT_EQ(request.contentType, "application/json; charset=utf-8");
    EXPECT_EQ(request.target.find(kUser), std::string::npos) << request.target;
    EXPECT_EQ(request.target.find(kPassword), std::string::npos) << request.target;

    EXPECT_TRUE(logged("AdTarn:VersionNo:1.0.3"));
    const std::string base = "AdTarn.requestURL:http://127.0.0.1:" + std::to_string(port_);
    EXPECT_TRUE(logged(base + "/adTarn/Applications/getInfo?unique_id=…&platform_id=…&version_no=…"));
    for (const std::string& line : logLines()) {
        EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
        EXPECT_EQ(line.find(kUser), std::string::npos) << line;
        EXPECT_EQ(line.find(kUniqueId), std::string::npos) << line;
    }
}

TEST_F(AdTarnRequestTest, WrongCredentialsAreTheServicesRefusal) {
    bridge::Settings::getInstance().adTarnPassword = "wrong000";
    EXPECT_EQ(load(), AdTarn::kTransferFailed);  // an HTTP 401 page is no configuration
    EXPECT_EQ(AdTarn::getFrequency("5", 0), AdTarn::kMissing);
}

TEST_F(AdTarnRequestTest, GoodAnswerSetsTheVideoFrequencyAndTheReleaseFlags) {
    Ads::AdManager::connectReleaseStatus();
    EXPECT_EQ(Ads::AdManager::getFrequency("movie_enemy_kill"), AdTarn::kMissing);
    EXPECT_TRUE(logged("動画表示確率:-99"));
    common::DataManager::getInstance()->isAppStatusInReview();
    EXPECT_TRUE(logged("リリースステータス:-99"));
    EXPECT_FALSE(AdTarn::isIosRelease);

    ASSERT_EQ(load(), 201);
    EXPECT_EQ(AdTarn::getFrequency("5", 0), 30);
    EXPECT_EQ(AdTarn::getFrequency("5", 1), AdTarn::kMissing);
    EXPECT_EQ(AdTarn::getFrequency("1", 0), AdTarn::kMissing);
    EXPECT_EQ(Ads::AdManager::getFrequency("movie_enemy_kill"), 30);
    EXPECT_TRUE(logged("動画表示確率:30"));
    EXPECT_EQ(Ads::AdManager::getFrequency("movie_unknown"), AdTarn::kMissing);
    EXPECT_EQ(AdTarn::getReleaseStatus(), 2);
    EXPECT_TRUE(AdTarn::isIosRelease);
    common::DataManager::getInstance()->isAppStatusInReview();
    EXPECT_TRUE(logged("リリースステータス:2"));

    const std::vector<std::string> lines = logLines();
    auto at = [&lines](const std::string& line) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line) return static_cast<int>(i);
        return -1;
    };
    // The body by its size alone, then what was read from it.
    const int raw = at("AdTarn:json data\n102 bytes");
    const int parsed = at(R"(AdTarn:parse json
{"5":[{"ad_network_id":3,"frequency":30}],"is_ios_release":true,"release_status":2,"status":201})");
    const int success = at("AdTarn load success");
    EXPECT_GE(raw, 0);
    EXPECT_GT(parsed, raw);
    EXPECT_GT(success, parsed);
}

TEST_F(AdTarnRequestTest, EachStatusIsLoggedAndStoredOrNotAsItSays) {
    const std::string entries = R"("5":[{"ad_network_id":"3","frequency":"30"}])";
    struct Case {
        std::string body;
        int callback;
        bool stored;
        std::string line;
    };
    const Case cases[] = {
        {R"({"status":200,)" + entries + "}", 200, true, "AdTarn:新規バージョンを追加しました"},
        {R"({"status":201,)" + entries + "}", 201, true, "AdTarn:parse json\n"},
        {R"({"status":401,)" + entries + "}", 401, false, "AdTarn:アプリが登録されていません"},
        {R"({"status":402,)" + entries + "}", 402, false, "AdTarn:パラメーターが足りません"},
        {R"({"status":403,)" + entries + "}", 403, true, "AdTarn:広告設定がありません"},
        {R"({"status":404,)" + entries + "}", 404, false, "AdTarn:新規バージョンの保存に失敗しました"},
        {R"({"status":405,)" + entries + "}", 405, false, "AdTarn:バージョンの保存に失敗しました"},
        {R"({"status":999,)" + entries + "}", 999, false,
         R"(AdTarn:json data:{"5":[{"ad_network_id":3,"frequency":30}],"status":999})"},
        {R"({"status":"200",)" + entries + "}", 0, false,
         R"(AdTarn:json data:{"5":[{"ad_network_id":3,"frequency":30}],"status":0})"},
        {"not json at all", 600, false, "AdTarn:jsonのパースor取得に失敗しました"},
        {"{" + entries + "}", 600, false, "AdTarn:jsonのパースor取得に失敗しました"},
        {"[" + std::string(kGoodAnswer) + "]", 600, false, "AdTarn:jsonのパースor取得に失敗しました"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        AdTarn::reset();
        clearLog();
        answerWith(c.body);
        EXPECT_EQ(load(), c.callback);
        EXPECT_EQ(AdTarn::getFrequency("5", 0), c.stored ? 30 : AdTarn::kMissing);
        EXPECT_TRUE(logged(c.line));
        // An answer that could not be read is no success.
        EXPECT_EQ(logged("AdTarn load success"), c.callback != 600);
    }
}

TEST_F(AdTarnRequestTest, AnyBodyIsLoggedOnOneShortLineByWhatWasReadNeverRaw) {
    struct Case {
        const char* name;
        std::string body;
        int callback;
        std::string shown;  // a line as it must appear
    };
    const Case cases[] = {
        {"terminal escapes and forged lines",
         "\x1b[2J\x1b]0;pwned\x07\nAdTarn load success\r\nAdTarn:新規バージョンを追加しました", 600,
         "AdTarn:json data\n85 bytes"},
        {"line breaks between JSON tokens", "{\"status\":999,\n\"x\":\"AdTarn load success\"}", 999,
         "AdTarn:json data:{\"status\":999}"},
        {"C1 control and broken UTF-8",
         "{\"status\":999,\"x\":1}\xc2\x9b"
         "31m\xff",
         600, "AdTarn:json data\n26 bytes"},
        {"60 KB", R"({"status":999,"pad":")" + std::string(60 * 1024, 'x') + "\"}", 999,
         "AdTarn:json data\n61463 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdTarn::reset();
        clearLog();
        answerWith(c.body);
        EXPECT_EQ(load(), c.callback);
        EXPECT_TRUE(logged(c.shown));
        int successes = 0;
        for (std::string line : logLines()) {
            successes += line == "AdTarn load success";
            // The design's own line texts put the body after one line break.
            for (const char* prefix : {"AdTarn:json data\n", "AdTarn:parse json\n"})
                if (line.rfind(prefix, 0) == 0) line.erase(0, std::string(prefix).size());
            EXPECT_LT(line.size(), 4200u) << line.substr(0, 80);
            EXPECT_EQ(line.find_first_of("\n\r\x1b\x07"), std::string::npos) << line;
            EXPECT_EQ(line.find("\xc2\x9b"), std::string::npos) << line;
        }
        EXPECT_EQ(successes, c.callback == 600 ? 0 : 1) << "a forged line";
    }
}

// A debug endpoint or an error page that echoes the request puts the Authorization header, and
// so the credentials in base64, into its answer: no log line shows them, in any form.
TEST_F(AdTarnRequestTest, AServerEchoingTheRequestGetsNoCredentialIntoTheLog) {
    auto requestText = [](const httplib::Request& req) {
        std::string text = req.method + " " + req.target + " HTTP/1.1\r\n";
        for (const auto& [name, value] : req.headers) text += name + ": " + value + "\r\n";
        return text;
    };
    struct Case {
        const char* name;
        int httpStatus;
        bool asJson;
        int callback;
    } const cases[] = {
        {"the request as text", 200, false, AdTarn::kUnreadable},
        {"the request inside a JSON answer", 200, true, 999},
        {"an error page", 500, false, AdTarn::kTransferFailed},
        {"an error page of JSON", 502, true, AdTarn::kTransferFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdTarn::reset();
        clearLog();
        {
            echoWith([&](const httplib::Request& req, httplib::Response& res) {
                res.status = c.httpStatus;
                const std::string text = requestText(req);
                if (c.asJson)
                    res.set_content(
                        nlohmann::json{{"status", 999}, {"echo", text}, {"headers", req.headers}}.dump(),
                        "application/json");
                else
                    res.set_content(text, "text/plain");
            });
        }
        EXPECT_EQ(load(), c.callback);
        std::string all;
        for (const std::string& line : logLines()) all += line + "\n";
        ASSERT_FALSE(all.empty());
        for (const std::string& secret :
             {std::string(kAuthorization), std::string(kAuthorization).substr(6), std::string(kPassword),
              std::string(kUser), std::string("Basic "), std::string("inst%207"), std::string("inst 7")})
            EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in\n" << all;
    }
    echoWith(nullptr);
}

// The client's own failure lines are redacted too: an Authorization header in an error text.
TEST(HttpClientLog, AuthorizationAndEveryCredentialFormAreBlanked) {
    const auto secrets = engine::HttpClient::credentialForms(kUser, kPassword);
    EXPECT_EQ(secrets.front(), std::string(kAuthorization).substr(6));
    struct Case {
        std::string text, logged;
    } const cases[] = {
        {"echo: Authorization: Basic YWJjZGVmOnBhNTV3MHJk\r\nHost: x", "echo: Authorization: ***\r\nHost: x"},
        {R"({"authorization":"Bearer t0ken"})", R"({"authorization":"***"})"},
        {"user abcdef pass pa55w0rd", "user *** pass ***"},
        {"in the middle YWJjZGVmOnBhNTV3MHJk=", "in the middle ***="},
        {"AUTHORIZATION=Digest x, next", "AUTHORIZATION=***, next"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::HttpClient::redactForLog(c.text, secrets), c.logged);
}

TEST_F(AdTarnRequestTest, FailedOrHostileAnswersLeaveTheSettingsAsTheyWere) {
    ASSERT_EQ(load(), 201);
    ASSERT_EQ(AdTarn::getFrequency("5", 0), 30);
    const std::string other =
        R"({"status":200,"5":[{"ad_network_id":"3","frequency":"80"}],"release_status":"7","is_ios_release":false})";

    struct Case {
        const char* name;
        std::function<void()> arrange;
        int callback;
        const char* line;
    };
    const Case cases[] = {
        {"server error", [&] { answerWith(other, 500); }, 601,
         "AdTarn: the server answered with HTTP status 500"},
        {"oversized", [&] { answerWith(other + std::string(100 * 1024, ' ')); }, 601,
         "AdTarn: answer larger than the limit"},
        {"timeout",
         [&] {
             AdTarn::requestTimeout = 200ms;
             answerNever();
         },
         601, "AdTarn: no answer within 200 ms"},
        {"nobody listening", [&] { bridge::Settings::getInstance().adTarnHost = "http://127.0.0.1:1"; }, 601,
         "AdTarn load failure"},
        {"deeply nested",
         [&] { answerWith(R"({"status":200,"x":)" + std::string(5000, '[') + std::string(5000, ']') + "}"); },
         600, "AdTarn: the answer is nested deeper than 16 levels"},
        {"not JSON", [&] { answerWith("\x89PNG\r\n\x1a\n"); }, 600,
         "AdTarn:jsonのパースor取得に失敗しました"},
    };
    const std::string host = bridge::Settings::getInstance().adTarnHost;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        bridge::Settings::getInstance().adTarnHost = host;
        c.arrange();
        EXPECT_EQ(load(), c.callback);
        EXPECT_TRUE(logged(c.line));
        EXPECT_EQ(AdTarn::getFrequency("5", 0), 30);
        EXPECT_EQ(AdTarn::getReleaseStatus(), 2);
        EXPECT_TRUE(AdTarn::isIosRelease);
    }
}

TEST_F(AdTarnRequestTest, LaterAnswersAddToTheSettingsAndClearNothing) {
    ASSERT_EQ(load(), 201);
    answerWith(
        R"({"status":200,"1":[{"ad_network_id":"1","frequency":"100"}],"5":[{"ad_network_id":"3","frequency":30},{"ad_network_id":"4","frequency":"60"}]})");
    ASSERT_EQ(load(), 200);
    EXPECT_EQ(AdTarn::getFrequency("1", 0), 100);
    EXPECT_EQ(AdTarn::getFrequency("5", 0), 0);  // a JSON number reads 0: no more offers
    EXPECT_EQ(AdTarn::getFrequency("5", 1), 60);
    EXPECT_EQ(Ads::AdManager::getFrequency("movie_enemy_kill"), 0);
    EXPECT_EQ(AdTarn::getReleaseStatus(), 2);
    EXPECT_TRUE(AdTarn::isIosRelease);
}

TEST_F(AdTarnRequestTest, NoHostMeansNoConfigurationAndALaterFailureCallback) {
    bridge::Settings::getInstance().adTarnHost = "";
    static int calls = 0;
    static int status = 0;
    calls = 0;
    AdTarn::loadAdTarn([](int code) {
        ++calls;
        status = code;
    });
    EXPECT_EQ(calls, 0);  // never from inside loadAdTarn
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(status, AdTarn::kTransferFailed);
    EXPECT_TRUE(logged("AdTarn: no ad-configuration host in the settings"));
    EXPECT_TRUE(seen().empty());
    EXPECT_EQ(Ads::AdManager::getFrequency("movie_enemy_kill"), AdTarn::kMissing);
}

TEST_F(AdTarnRequestTest, CredentialsNeverTravelInTheClearToAnotherMachine) {
    // A bare host name is reached over https.
    bridge::Settings::getInstance().adTarnHost = "ads.example.com";
    AdTarn::loadAdTarn(nullptr);
    EXPECT_TRUE(logged("AdTarn.requestURL:https://ads.example.com/adTarn/Applications/getInfo?unique_id=…"));
    AdTarn::reset();  // no network here: the request is dropped before it can go anywhere

    // Plain http with credentials to anybody but this machine is refused before sending.
    bridge::Settings::getInstance().adTarnHost = "http://ads.example.com/";
    EXPECT_EQ(load(), AdTarn::kTransferFailed);
    EXPECT_TRUE(logged("refusing to send credentials over plain http"));
}

TEST_F(AdTarnRequestTest, ANewRequestDropsTheOneInFlight) {
    answerNever();
    static int first = 0;
    first = 0;
    AdTarn::loadAdTarn([](int) { ++first; });
    answerWith(kGoodAnswer);
    EXPECT_EQ(load(), 201);
    for (int frame = 0; frame < 10; ++frame) Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(first, 0);
}

}  // namespace
