// The HTTP client against a real server on 127.0.0.1: answers, query encoding, basic credentials,
// errors, timeouts, the size cap, refused connections, cancellation, redirects, https trust and
// what the log shows.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "tests/support/TestCertificates.h"

namespace {

using namespace std::chrono_literals;
using engine::Director;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

// Counts the worker's posts, so the test can wait for the next one between frames instead of
// spinning; the answers still reach the callbacks through the director's queue.
class PostSignal {
public:
    HttpClient::MainThreadPoster poster() {
        return [this](std::function<void()> task) {
            Director::getInstance()->postToMainThread(std::move(task));
            std::lock_guard lock(mutex_);
            ++posts_;
            changed_.notify_all();
        };
    }
    int posts() {
        std::lock_guard lock(mutex_);
        return posts_;
    }
    void waitBeyond(int seen, std::chrono::milliseconds bound) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, bound, [&] { return posts_ > seen; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int posts_ = 0;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        engine::setLogSink([this](const std::string& line) {
            std::lock_guard lock(logMutex_);
            logLines_.push_back(line);
        });

        server_.Get("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(seenMutex_);
                seenTarget_ = req.target;
                seenContentType_ = req.get_header_value("Content-Type");
            }
            std::string body;
            for (const auto& [key, value] : req.params) body += key + "=" + value + "\n";
            res.set_content(body, "text/plain");
        });
        server_.Get("/auth", [](const httplib::Request& req, httplib::Response& res) {
            // "Basic " + base64("keeper:s3cretPw")
            bool good = req.get_header_value("Authorization") == "Basic a2VlcGVyOnMzY3JldFB3";
            res.status = good ? 200 : 401;
            res.set_content(good ? "welcome" : "who are you", "text/plain");
        });
        server_.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(256 * 1024, 'x'), "text/plain");
        });
        server_.Get("/bigChunked", [](const httplib::Request&, httplib::Response& res) {
            // No length announced: the cap has to catch it while the bytes arrive.
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 256 * 1024) {
                    sink.done();
                    return true;
                }
                std::string piece(8 * 1024, 'y');
                return sink.write(piece.data(), piece.size());
            });
        });
        server_.Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
            {
                std::lock_guard lock(seenMutex_);
                ++movedRequests_;
            }
            res.set_redirect(url("/json"), 302);
            res.set_content("elsewhere", "text/plain");
        });
        server_.Get("/json", [this](const httplib::Request&, httplib::Response& res) {
            {
                std::lock_guard lock(seenMutex_);
                ++jsonRequests_;
            }
            res.set_content(R"({"status":200,"release_status":"1"})", "application/json");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(seenMutex_);
            ++slowArrived_;
            arrived_.notify_all();
            release_.wait_for(lock, 5s, [this] { return released_; });
            res.set_content("late", "text/plain");
        });

        server_.set_tcp_nodelay(true);
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        serverThread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop before the server listens would leave TearDown's join waiting forever.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(server_.is_running());

        client_.emplace(signal_.poster());
    }

    void TearDown() override {
        client_.reset();
        {
            std::lock_guard lock(seenMutex_);
            released_ = true;
        }
        release_.notify_all();
        server_.stop();
        serverThread_.join();
        engine::setLogSink(nullptr);
        Director::reset();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    HttpRequest get(const std::string& path) {
        HttpRequest request;
        request.url = url(path);
        request.timeout = 3000ms;
        return request;
    }

    // Frames of the main loop until done() holds; between frames, waits for the worker's next post
    // (bounded), so nothing spins and nothing sleeps a guessed time.
    template <class Done>
    bool pumpUntil(Done done, int frames = 400) {
        for (int i = 0; i < frames; ++i) {
            int seen = signal_.posts();
            Director::getInstance()->mainLoop(1.0f / 60);
            if (done()) return true;
            signal_.waitBeyond(seen, 25ms);
        }
        return done();
    }

    // Sends and pumps until the answer arrives.
    HttpResponse fetch(HttpRequest request) {
        std::optional<HttpResponse> answer;
        auto handle = client_->send(std::move(request), [&](const HttpResponse& r) { answer = r; });
        EXPECT_TRUE(pumpUntil([&] { return answer.has_value(); })) << "no answer arrived";
        return answer.value_or(HttpResponse{});
    }

    std::string allLog() {
        std::lock_guard lock(logMutex_);
        std::string text;
        for (const auto& line : logLines_) text += line + "\n";
        return text;
    }

    void waitForSlowRequests(int count) {
        std::unique_lock lock(seenMutex_);
        arrived_.wait_for(lock, 5s, [&] { return slowArrived_ >= count; });
    }

    httplib::Server server_;
    std::thread serverThread_;
    int port_ = 0;
    PostSignal signal_;
    std::optional<HttpClient> client_;

    std::mutex logMutex_;
    std::vector<std::string> logLines_;

    std::mutex seenMutex_;
    std::string seenTarget_;
    std::string seenContentType_;
    std::condition_variable release_, arrived_;
    bool released_ = false;
    int slowArrived_ = 0;
    int movedRequests_ = 0;
    int jsonRequests_ = 0;
};

TEST_F(HttpClientTest, DeliversStatusAndBodyOnTheMainThread) {
    std::thread::id mainThread = std::this_thread::get_id();
    std::optional<std::thread::id> calledOn;
    std::optional<HttpResponse> answer;
    auto handle = client_->send(get("/json"), [&](const HttpResponse& r) {
        calledOn = std::this_thread::get_id();
        answer = r;
    });
    EXPECT_TRUE(handle.isPending());
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(calledOn, mainThread);
    EXPECT_TRUE(answer->succeeded);
    EXPECT_EQ(answer->statusCode, 200);
    EXPECT_EQ(answer->body, R"({"status":200,"release_status":"1"})");
    EXPECT_EQ(answer->error, "");
    EXPECT_FALSE(handle.isPending());
    // The worker counts a transfer out just after handing its answer over.
    EXPECT_TRUE(pumpUntil([&] { return client_->inFlightCount() == 0; }));
}

TEST_F(HttpClientTest, EncodesEveryQueryKeyAndValueAndSendsHeaders) {
    HttpRequest request = get("/echo");
    request.query = {{"unique_id", "ミケ トルーパーズ"},
                     {"platform_id", "2"},
                     {"version_no", "1.0&admin=1"},
                     {"a=b", "c=d?#/"}};
    request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    HttpResponse answer = fetch(request);
    ASSERT_TRUE(answer.succeeded) << answer.error;
    // The server decodes back exactly what was sent: no '&' or '=' opened a new parameter.
    EXPECT_EQ(answer.body,
              "a=b=c=d?#/\n"
              "platform_id=2\n"
              "unique_id=ミケ トルーパーズ\n"
              "version_no=1.0&admin=1\n");
    std::lock_guard lock(seenMutex_);
    EXPECT_EQ(seenTarget_,
              "/echo?unique_id=%E3%83%9F%E3%82%B1%20%E3%83%88%E3%83%AB%E3%83%BC%E3%83%91%E3%83%BC%E3%82%BA"
              "&platform_id=2&version_no=1.0%26admin%3D1&a%3Db=c%3Dd%3F%23%2F");
    EXPECT_EQ(seenContentType_, "application/json; charset=utf-8");
}

TEST_F(HttpClientTest, BasicCredentialsTravelInTheHeaderOnly) {
    struct Case {
        const char* user;
        const char* password;
        long status;
    };
    for (Case c : {Case{"keeper", "s3cretPw", 200}, Case{"keeper", "wrong", 401}, Case{"", "", 401}}) {
        SCOPED_TRACE(c.password);
        HttpRequest request = get("/auth");
        request.userName = c.user;
        request.password = c.password;
        request.query = {{"unique_id", "abc"}};
        HttpResponse answer = fetch(request);
        EXPECT_TRUE(answer.succeeded) << answer.error;
        EXPECT_EQ(answer.statusCode, c.status);
    }
    // Neither the password nor a query value is ever logged, even when a request fails.
    HttpRequest failing;
    failing.url = "http://127.0.0.1:1/adTarn/Applications/getInfo";
    failing.userName = "keeper";
    failing.password = "s3cretPw";
    failing.query = {{"unique_id", "abc123"}};
    fetch(failing);
    std::string log = allLog();
    EXPECT_NE(log.find("http://127.0.0.1:1/adTarn/Applications/getInfo?unique_id=…"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("s3cretPw"), std::string::npos) << log;
    EXPECT_EQ(log.find("abc123"), std::string::npos) << log;
}

TEST_F(HttpClientTest, TransferFailuresNameTheirCause) {
    // A port nobody listens on: bind one, then close it.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    int closedPort = ntohs(address.sin_port);
    ::close(probe);

    struct Case {
        std::string url;
        std::size_t maxBytes;
        std::chrono::milliseconds timeout;
        bool succeeded;
        long status;
        std::string error;
    };
    const std::vector<Case> cases = {
        {url("/broken"), 1024, 3000ms, true, 500, ""},
        {url("/missing"), 1024, 3000ms, true, 404, ""},
        {url("/big"), 64 * 1024, 3000ms, false, 0, "answer larger than the limit of 65536 bytes"},
        {url("/bigChunked"), 64 * 1024, 3000ms, false, 0, "answer larger than the limit of 65536 bytes"},
        {url("/big"), 256 * 1024, 3000ms, true, 200, ""},  // exactly at the cap is fine
        {url("/slow"), 1024, 300ms, false, 0, "no answer within 300 ms"},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/json", 1024, 3000ms, false, 0,
         "Couldn't connect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HttpRequest request;
        request.url = c.url;
        request.maxResponseBytes = c.maxBytes;
        request.timeout = c.timeout;
        HttpResponse answer = fetch(request);
        EXPECT_EQ(answer.succeeded, c.succeeded);
        EXPECT_EQ(answer.statusCode, c.status);
        if (c.error.empty()) {
            EXPECT_EQ(answer.error, "");
        } else {
            EXPECT_NE(answer.error.find(c.error), std::string::npos) << answer.error;
            EXPECT_EQ(answer.body, "");
        }
    }
    EXPECT_TRUE(pumpUntil([&] { return client_->inFlightCount() == 0; }));
}

TEST_F(HttpClientTest, AnswerThatIsNotHttpIsAnError) {
    // A server that answers once with bytes that are no HTTP answer at all.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    ::listen(listener, 1);
    // Bounded, so that a client that never comes fails the test instead of hanging the join.
    timeval bound{10, 0};
    ::setsockopt(listener, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    std::thread server([listener, bound] {
        int client = ::accept(listener, nullptr, nullptr);
        if (client < 0) return;
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        char buffer[4096];
        (void)::read(client, buffer, sizeof buffer);
        const char reply[] = "SURPRISE\r\n\r\nnot http";
        (void)::write(client, reply, sizeof reply - 1);
        ::close(client);
    });
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/json";
    HttpResponse answer = fetch(request);
    server.join();
    ::close(listener);
    EXPECT_FALSE(answer.succeeded);
    EXPECT_EQ(answer.statusCode, 0);
    EXPECT_NE(answer.error.find("malformed answer"), std::string::npos) << answer.error;
}

TEST_F(HttpClientTest, RequestsThatMustNotBeSentFailThroughTheCallback) {
    struct Case {
        std::string url;
        bool withCredentials;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"http://keeper:s3cretPw@127.0.0.1/json", false, "the URL carries credentials"},
        {"http://ads.example.invalid/getInfo", true, "refusing to send credentials over plain http"},
        {"http://127.0.0.1.example.invalid/getInfo", true, "refusing to send credentials over plain http"},
        {"ftp://127.0.0.1/file", false, "unsupported scheme \"ftp\""},
        {url("/echo?unique_id=x"), false, "the URL carries a query"},
        {"not a url at all", false, "malformed URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HttpRequest request;
        request.url = c.url;
        if (c.withCredentials) {
            request.userName = "keeper";
            request.password = "s3cretPw";
        }
        HttpResponse answer = fetch(request);
        EXPECT_FALSE(answer.succeeded);
        EXPECT_NE(answer.error.find(c.error), std::string::npos) << answer.error;
    }
    EXPECT_EQ(allLog().find("s3cretPw"), std::string::npos) << allLog();
}

TEST_F(HttpClientTest, HttpsWithCredentialsIsAllowedToLeaveTheMachine) {
    // Nothing listens there; the point is that the request is attempted, not refused.
    HttpRequest request;
    request.url = "https://127.0.0.1:" + std::to_string(port_) + "/json";
    request.userName = "keeper";
    request.password = "s3cretPw";
    HttpResponse answer = fetch(request);
    EXPECT_FALSE(answer.succeeded);
    EXPECT_EQ(answer.error.find("refusing"), std::string::npos) << answer.error;
}

TEST_F(HttpClientTest, CancelledRequestNeverCallsBack) {
    // Answered on the worker, cancelled before the main thread delivers it.
    bool called = false;
    auto handle = client_->send(get("/json"), [&](const HttpResponse&) { called = true; });
    signal_.waitBeyond(0, 3s);
    ASSERT_EQ(signal_.posts(), 1);
    handle.cancel();
    EXPECT_FALSE(handle.isPending());
    for (int i = 0; i < 5; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_FALSE(called);

    // Cancelled mid-transfer: the worker drops it without waiting for the server.
    auto slow = client_->send(get("/slow"), [&](const HttpResponse&) { called = true; });
    waitForSlowRequests(1);
    slow.cancel();
    EXPECT_TRUE(pumpUntil([&] { return client_->inFlightCount() == 0; }));
    EXPECT_FALSE(called);
}

// An owner that goes away while its request is in flight: its handle dies with it.
class Downloader : public engine::Ref {
public:
    Downloader(HttpClient& client, HttpRequest request, int* answers) : answers_(answers) {
        handle_ =
            client.send(std::move(request), [this](const HttpResponse& r) { ++*answers_, body_ = r.body; });
    }

private:
    int* answers_;
    std::string body_;
    engine::HttpRequestHandle handle_;
};

TEST_F(HttpClientTest, OwnerGoneMeansNoCallback) {
    int answers = 0;
    {
        auto owner = engine::makeRef<Downloader>(*client_, get("/slow"), &answers);
        waitForSlowRequests(1);
    }
    {
        std::lock_guard lock(seenMutex_);
        released_ = true;
    }
    release_.notify_all();
    EXPECT_TRUE(pumpUntil([&] { return client_->inFlightCount() == 0; }));
    for (int i = 0; i < 5; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(answers, 0);

    // A detached request runs to its end with nobody holding it.
    std::optional<HttpResponse> answer;
    client_->send(get("/json"), [&](const HttpResponse& r) { answer = r; }).detach();
    EXPECT_TRUE(pumpUntil([&] { return answer.has_value(); }));
}

TEST_F(HttpClientTest, SlowRequestDoesNotHoldUpOthers) {
    std::optional<HttpResponse> slowAnswer, fastAnswer;
    HttpRequest slowRequest = get("/slow");
    auto slow = client_->send(slowRequest, [&](const HttpResponse& r) { slowAnswer = r; });
    waitForSlowRequests(1);
    auto fast = client_->send(get("/json"), [&](const HttpResponse& r) { fastAnswer = r; });
    ASSERT_TRUE(pumpUntil([&] { return fastAnswer.has_value(); }));
    EXPECT_FALSE(slowAnswer.has_value());
    EXPECT_EQ(fastAnswer->statusCode, 200);
}

TEST_F(HttpClientTest, ShutdownDropsUnansweredRequests) {
    bool called = false;
    auto handle = client_->send(get("/slow"), [&](const HttpResponse&) { called = true; });
    waitForSlowRequests(1);
    client_.reset();  // joins the worker without waiting for the server
    for (int i = 0; i < 5; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, RedirectIsTheAnswerAndIsNeverFollowed) {
    // Following it could carry the credentials to wherever the answer points.
    HttpRequest request = get("/moved");
    request.userName = "keeper";
    request.password = "s3cretPw";
    HttpResponse answer = fetch(request);
    EXPECT_TRUE(answer.succeeded) << answer.error;
    EXPECT_EQ(answer.statusCode, 302);
    EXPECT_EQ(answer.body, "elsewhere");
    std::lock_guard lock(seenMutex_);
    EXPECT_EQ(movedRequests_, 1);
    EXPECT_EQ(jsonRequests_, 0);
}

// A server on 127.0.0.1 speaking https with a certificate of the test's own.
class TlsServer {
public:
    TlsServer(const testpki::Identity& authority, const std::string& altNames)
        : identity_(testpki::makeIdentity("ads server", &authority, altNames)),
          server_(identity_.cert.get(), identity_.key.get()) {
        server_.Get("/json", [this](const httplib::Request&, httplib::Response& res) {
            ++answered;
            res.set_content(R"({"status":200})", "application/json");
        });
        server_.set_keep_alive_max_count(1);
        port = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 100000 && !server_.is_running(); ++i) std::this_thread::yield();
    }
    ~TlsServer() {
        server_.stop();
        thread_.join();
    }

    int port = 0;
    std::atomic<int> answered{0};

private:
    testpki::Identity identity_;
    httplib::SSLServer server_;
    std::thread thread_;
};

TEST_F(HttpClientTest, HttpsTrustsOnlyTheNamedAuthorityForTheRightName) {
    const std::filesystem::path dir = std::filesystem::path(MT_BINARY_DIR) / "https_trust";
    std::filesystem::create_directories(dir);
    const testpki::Identity ours = testpki::makeAuthority("Mike Troopers test CA");
    const testpki::Identity theirs = testpki::makeAuthority("Somebody else's CA");
    testpki::writePem(ours, (dir / "ours.pem").string());
    testpki::writePem(theirs, (dir / "theirs.pem").string());
    TlsServer rightName(ours, "DNS:localhost,IP:127.0.0.1");
    TlsServer wrongName(ours, "DNS:ads.example.com");

    struct Case {
        const char* name;
        std::string caFile;
        const TlsServer& server;
        std::string error;
    };
    const Case cases[] = {
        {"our authority, the right name", (dir / "ours.pem").string(), rightName, ""},
        {"another authority", (dir / "theirs.pem").string(), rightName, "SSL certificate problem"},
        {"our authority, another name", (dir / "ours.pem").string(), wrongName,
         "no alternative certificate subject name matches"},
        {"the system's authorities", "", rightName, "SSL certificate problem"},
        {"a CA file that is not there", (dir / "missing.pem").string(), rightName, "missing.pem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.url = "https://127.0.0.1:" + std::to_string(c.server.port) + "/json";
        request.caFile = c.caFile;
        request.userName = "keeper";
        request.password = "s3cretPw";
        HttpResponse answer = fetch(request);
        EXPECT_EQ(answer.succeeded, c.error.empty()) << answer.error;
        if (c.error.empty()) {
            EXPECT_EQ(answer.statusCode, 200);
            EXPECT_EQ(answer.body, R"({"status":200})");
        } else {
            EXPECT_NE(answer.error.find(c.error), std::string::npos) << answer.error;
        }
    }
    // Only the trusted, rightly named server ever saw a request, and the password never a log.
    EXPECT_EQ(rightName.answered, 1);
    EXPECT_EQ(wrongName.answered, 0);
    EXPECT_EQ(allLog().find("s3cretPw"), std::string::npos);
}

TEST(HttpClientLog, ShowsNoQueryValuesAndNoCredentials) {
    HttpRequest request;
    request.url = "https://ads.example.com:8443/adTarn/Applications/getInfo";
    request.query = {{"unique_id", "abc"}, {"version_no", "1.2"}};
    request.userName = "keeper";
    request.password = "s3cretPw";
    EXPECT_EQ(HttpClient::describeForLog(request),
              "https://ads.example.com:8443/adTarn/Applications/getInfo?unique_id=…&version_no=…");
    request.url = "http://keeper:s3cretPw@ads.example.com/x";
    EXPECT_EQ(HttpClient::describeForLog(request), "http://ads.example.com/x?unique_id=…&version_no=…");
}

}  // namespace
