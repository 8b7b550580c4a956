// The phone's HTTP transport (the platform's HttpsURLConnection) in a real JVM, against the test's
// own HTTPS servers in that same JVM: a trusted answer arrives on the main thread, an untrusted
// certificate and a wrong name are refused, a redirect is an answer, the credentials go in the
// header and never into a log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/host/JniHost.h"
#include "engine/net/HttpClient.h"
#include "tests/support/TestCertificates.h"

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

// The Java class whose static methods trustOnly, start, requests and authorization are called by
// name through jvmHost. The signature string in each call has to match the Java declaration.
constexpr const char* kServers = "nettest/LoopbackHttps";
constexpr const char* kUser = "abcdef";
constexpr const char* kPassword = "s3cretPw";
constexpr const char* kKeyPassword = "changeit";

// One folder per process: CTest runs the cases side by side.
std::filesystem::path certificateDir() {
    return std::filesystem::path(MT_BINARY_DIR) / ("engine_net_java_certificates-" + std::to_string(getpid()));
}

struct Servers {
    // Ports on 127.0.0.1. They stay -1 until the servers are started, and SetUp insists on values
    // above 0.
    int trusted = -1, untrusted = -1, wrongName = -1;
};
Servers servers;
std::shared_ptr<engine::JniHost> jvmHost;

// Runs once around the whole test program: certificates first, then the JVM, then the servers that
// read those certificates. If an ASSERT in SetUp fails, GoogleTest runs none of the tests but
// still calls TearDown.
class JvmWithServers : public ::testing::Environment {
public:
    void SetUp() override {
        // Process ids get reused, so a folder left by a run that stopped before its TearDown is
        // cleared first.
        std::filesystem::remove_all(certificateDir());
        std::filesystem::create_directories(certificateDir());
        auto file = [](const char* name) { return (certificateDir() / name).string(); };
        // A CA, and servers signed by it or by a stranger, for this run only.
        const testpki::Identity trustedCa = testpki::makeAuthority("trusted-ca");
        const testpki::Identity strangerCa = testpki::makeAuthority("stranger-ca");
        testpki::writePem(trustedCa, file("trusted-ca.pem"));
        testpki::writePkcs12(testpki::makeIdentity("trusted", &trustedCa, "IP:127.0.0.1"), trustedCa,
                             file("trusted.p12"), kKeyPassword);
        testpki::writePkcs12(testpki::makeIdentity("untrusted", &strangerCa, "IP:127.0.0.1"), strangerCa,
                             file("untrusted.p12"), kKeyPassword);
        testpki::writePkcs12(testpki::makeIdentity("wrong-name", &trustedCa, "DNS:other.example"), trustedCa,
                             file("wrong-name.p12"), kKeyPassword);

        std::string error;
        JavaVM* vm = engine::JniHost::createJavaVm(MT_JAVA_CLASSES, &error);
        ASSERT_NE(vm, nullptr) << error;
        jvmHost = std::make_shared<engine::JniHost>(vm);
        engine::StaticMethodHost::install(jvmHost);
        // The stranger's CA is not handed over, which is what leaves the untrusted server's chain
        // without a known root.
        jvmHost->callVoid(kServers, "trustOnly", "(Ljava/lang/String;)V", {file("trusted-ca.pem")});
        auto start = [&](const char* keys) {
            return jvmHost->callInt(kServers, "start", "(Ljava/lang/String;Ljava/lang/String;)I",
                                    {file(keys), std::string(kKeyPassword)});
        };
        // The order has to follow the fields of Servers. All three are ints, so a swap would
        // compile and make the tests talk to the wrong server.
        servers = {start("trusted.p12"), start("untrusted.p12"), start("wrong-name.p12")};
        ASSERT_GT(servers.trusted, 0);
        ASSERT_GT(servers.untrusted, 0);
        ASSERT_GT(servers.wrongName, 0);
    }
    void TearDown() override {
        engine::StaticMethodHost::install(nullptr);
        // With an error_code, remove_all reports a failure instead of throwing, so a file that
        // cannot be deleted does not fail the run.
        std::error_code ignored;
        std::filesystem::remove_all(certificateDir(), ignored);
    }
};

// Initialised before main, so the environment is registered by the time the tests start.
// GoogleTest owns the object and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new JvmWithServers);

}  // namespace

namespace {

// The main thread of these tests: answers wait in this queue until the test runs them.
class MainThread {
public:
    // The returned function may be called from any thread and only queues the task. It captures
    // this, so the MainThread has to outlive whoever holds the poster.
    HttpClient::MainThreadPoster poster() {
        return [this](std::function<void()> task) {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            ready_.notify_all();
        };
    }
    // Runs posted tasks until done() or a bound far beyond any transfer's timeout.
    template <class Done>
    bool runUntil(Done done) {
        // One deadline for the whole call, not a fresh 30 seconds per task.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            std::unique_lock lock(mutex_);
            if (!ready_.wait_until(lock, until, [&] { return !tasks_.empty(); })) return false;
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            // The task runs without the lock, because it may post another task, and the poster
            // locks the same mutex.
            lock.unlock();
            task();
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
};

class JavaTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lock allows for lines logged from threads other than the test's own.
        engine::setLogSink([this](const std::string& line) {
            std::lock_guard lock(logMutex);
            logLines.push_back(line);
        });
    }
    void TearDown() override {
        // The sink captures this, so it is taken out before the fixture is destroyed.
        engine::setLogSink(nullptr);
        for (const std::string& line : logLines) {
            EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
            // The same token that the first test expects after "Basic" in the header: the
            // credentials must not reach the log in their encoded form either.
            EXPECT_EQ(line.find("YWJjZGVmOnMzY3JldFB3"), std::string::npos) << line;
        }
    }

    static HttpRequest request(int port, const std::string& path) {
        HttpRequest request;
        request.url = "https://127.0.0.1:" + std::to_string(port) + path;
        request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
        request.userName = kUser;
        request.password = kPassword;
        return request;
    }

    // Sends one request and blocks until its answer has run through mainThread. The callback
    // writes to locals of this function, so runUntil has to finish before they go out of scope.
    HttpResponse fetch(HttpRequest request) {
        HttpClient client(mainThread.poster());
        std::optional<HttpResponse> answer;
        std::thread::id answeredOn;
        auto handle = client.send(std::move(request), [&](const HttpResponse& response) {
            answer = response;
            answeredOn = std::this_thread::get_id();
        });
        EXPECT_TRUE(mainThread.runUntil([&] { return answer.has_value(); })) << "no answer";
        // Only runUntil runs queued tasks on this thread. A client that called back directly from
        // a worker would leave a different id here.
        EXPECT_EQ(answeredOn, std::this_thread::get_id()) << "the answer came on another thread";
        // Without an answer the caller gets a default response, so its own checks still run and
        // report.
        return answer.value_or(HttpResponse{});
    }

    // The server's own count of requests. Tests compare it before and after a fetch, since earlier
    // tests may have used the same server.
    static int requestsSeen(int port) {
        return jvmHost->callInt(kServers, "requests", "(I)I", {int32_t{port}});
    }

    MainThread mainThread;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

TEST_F(JavaTransportTest, TrustedAnswerArrivesWithTheCredentialsInTheHeader) {
    HttpResponse response = fetch(request(servers.trusted, "/answer"));
    EXPECT_TRUE(response.succeeded) << response.error;
    // The 201 in the body is only data; statusCode has to come from the HTTP status line.
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, R"({"status":201,"5":[{"ad_network_id":"1","frequency":"30"}]})");
    EXPECT_EQ(
        jvmHost->callString(kServers, "authorization", "(I)Ljava/lang/String;", {int32_t{servers.trusted}}),
        "Basic YWJjZGVmOnMzY3JldFB3");
}

TEST_F(JavaTransportTest, UntrustedOrMisnamedCertificatesAreRefused) {
    struct Case {
        const char* what;
        int port;
        const char* errorNames;
    };
    const Case cases[] = {
        {"a certificate of a CA the system does not trust", servers.untrusted, "PKIX path building failed"},
        {"a trusted certificate for another name", servers.wrongName, "No subject alternative names"},
    };
    for (const Case& c : cases) {
        int before = requestsSeen(c.port);
        HttpResponse response = fetch(request(c.port, "/answer"));
        EXPECT_FALSE(response.succeeded) << c.what;
        // 0 means no HTTP status was ever received: the connection failed during the TLS
        // handshake.
        EXPECT_EQ(response.statusCode, 0) << c.what;
        EXPECT_NE(response.error.find(c.errorNames), std::string::npos) << c.what << ": " << response.error;
        EXPECT_EQ(requestsSeen(c.port), before)
            << c.what << ": the request went over an untrusted connection";
    }
}

TEST_F(JavaTransportTest, RedirectIsReportedNotFollowed) {
    int before = requestsSeen(servers.trusted);
    HttpResponse response = fetch(request(servers.trusted, "/moved"));
    EXPECT_TRUE(response.succeeded) << response.error;
    EXPECT_EQ(response.statusCode, 302);
    EXPECT_EQ(response.body, "");
    // Exactly one more request: following the redirect back to this server would have added a
    // second.
    EXPECT_EQ(requestsSeen(servers.trusted), before + 1);
}

// The body of /answer is 59 bytes, well over its limit of 10. In both cases the part that did
// arrive is dropped, so the body stays empty.
TEST_F(JavaTransportTest, AnswerPastTheSizeLimitIsAnError) {
    // By its Content-Length, and (chunked, with none) by what has arrived.
    struct Case {
        const char* path;
        int limit;
        const char* error;
    } const cases[] = {
        {"/answer", 10, "answer larger than the limit of 10 bytes"},
        {"/chunked", 4096, "answer larger than the limit of 4096 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpRequest limited = request(servers.trusted, c.path);
        limited.maxResponseBytes = c.limit;
        HttpResponse response = fetch(std::move(limited));
        EXPECT_FALSE(response.succeeded);
        EXPECT_EQ(response.error, c.error);
        EXPECT_EQ(response.body, "");
    }
}

TEST_F(JavaTransportTest, UrlsAreReadByThePlatformsParser) {
    struct Case {
        const char* url;
        const char* logged;
        const char* refusal;  // empty: sent
    };
    const Case cases[] = {
        {"https://user:pw@127.0.0.1:1/x", "https://127.0.0.1:1/x", "the URL carries credentials"},
        {"https://127.0.0.1:1/x?a=b", "https://127.0.0.1:1/x", "the URL carries a query"},
        {"ftp://127.0.0.1/x", "ftp://127.0.0.1/x", "unsupported scheme \"ftp\""},
        {"http://ads.example.com/x", "http://ads.example.com/x",
         "refusing to send credentials over plain http"},
        {"not a url", "(malformed URL)", "malformed URL"},
    };
    for (const Case& c : cases) {
        HttpRequest sent;
        sent.url = c.url;
        // Credentials are set in each case because the plain http refusal is about sending them.
        sent.userName = kUser;
        sent.password = kPassword;
        EXPECT_EQ(HttpClient::describeForLog(sent), c.logged) << c.url;
        HttpResponse response = fetch(sent);
        EXPECT_FALSE(response.succeeded) << c.url;
        // The text matters: a failed connection to port 1 would also give succeeded == false, but
        // not this reason.
        EXPECT_NE(response.error.find(c.refusal), std::string::npos) << c.url << ": " << response.error;
    }
}

}  // namespace
