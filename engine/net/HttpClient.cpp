// The HTTP client on libcurl: one worker thread drives every transfer through a multi handle, so a
// slow server never holds up the others; answers are posted to the main thread.
#include "engine/net/HttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// How often the worker looks at cancelled requests while transfers run.
constexpr int kCancelPollMs = 20;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Owns a CURLU and the strings it hands out.
class ParsedUrl {
public:
    ParsedUrl() : url_(curl_url()) {}
    ~ParsedUrl() { curl_url_cleanup(url_); }
    ParsedUrl(const ParsedUrl&) = delete;
    ParsedUrl& operator=(const ParsedUrl&) = delete;

    bool parse(const std::string& text) {
        return curl_url_set(url_, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
    }
    std::optional<std::string> part(CURLUPart which) const {
        char* value = nullptr;
        if (curl_url_get(url_, which, &value, 0) != CURLUE_OK || !value) return std::nullopt;
        std::string result(value);
        curl_free(value);
        return result;
    }
    void clearFragment() { curl_url_set(url_, CURLUPART_FRAGMENT, nullptr, 0); }

private:
    CURLU* url_;
};

std::string escape(const std::string& text) {
    // The handle argument is unused by libcurl since 7.82.
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped) return {};
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

// Only literal loopback addresses and "localhost" (which libcurl itself resolves to loopback):
// a name like "127.example.com" is anybody's host.
bool isLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

struct Prepared {
    std::string url;
    std::string error;
    bool loopback = false;
};

// The URL that goes on the wire, or why the request must not be sent.
Prepared prepare(const HttpRequest& request) {
    ParsedUrl url;
    if (!url.parse(request.url)) return {{}, "malformed URL"};
    std::string scheme = url.part(CURLUPART_SCHEME).value_or("");
    if (scheme != "http" && scheme != "https")
        return {{}, "unsupported scheme \"" + scheme + "\" (http or https only)"};
    if (url.part(CURLUPART_USER) || url.part(CURLUPART_PASSWORD))
        return {{}, "the URL carries credentials; pass them as userName and password"};
    if (url.part(CURLUPART_QUERY)) return {{}, "the URL carries a query; pass its parameters as query pairs"};
    bool hasCredentials = !request.userName.empty() || !request.password.empty();
    std::string host = url.part(CURLUPART_HOST).value_or("");
    if (hasCredentials && scheme == "http" && !isLoopbackHost(host))
        return {{}, "refusing to send credentials over plain http to " + host + "; use https"};

    std::string query;
    for (const auto& [key, value] : request.query) {
        if (!query.empty()) query += '&';
        query += escape(key) + '=' + escape(value);
    }
    // Appended by hand: the URL API would lower-case the escapes, and upper case is the norm.
    url.clearFragment();
    std::string full = url.part(CURLUPART_URL).value_or("");
    if (!query.empty()) full += '?' + query;
    return {full, {}, isLoopbackHost(host)};
}

}  // namespace

std::string HttpClient::describeForLog(const HttpRequest& request) {
    ParsedUrl url;
    if (!url.parse(request.url)) return "(malformed URL)";
    std::string text =
        url.part(CURLUPART_SCHEME).value_or("") + "://" + url.part(CURLUPART_HOST).value_or("");
    if (auto port = url.part(CURLUPART_PORT)) text += ':' + *port;
    text += url.part(CURLUPART_PATH).value_or("/");
    char separator = '?';
    for (const auto& entry : request.query) {
        text += separator + entry.first + "=…";
        separator = '&';
    }
    return text;
}

// ---- the worker ----------------------------------------------------------------------------------

namespace {

struct Job {
    std::shared_ptr<HttpRequestState> state;
    HttpRequest request;
    std::string url;
    std::string logUrl;
    bool loopback = false;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string body;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Job() = default;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    ~Job() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
        std::fill(request.password.begin(), request.password.end(), '\0');
    }
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    size_t bytes = size * count;
    if (bytes > job->request.maxResponseBytes - std::min(job->body.size(), job->request.maxResponseBytes)) {
        job->tooLarge = true;
        return 0;  // libcurl aborts the transfer
    }
    job->body.append(data, bytes);
    return bytes;
}

int checkCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Job*>(user)->state->cancelled ? 1 : 0;
}

}  // namespace

struct HttpClient::Worker {
    MainThreadPoster post;
    CURLM* multi = nullptr;
    std::thread thread;

    std::mutex mutex;
    std::vector<std::unique_ptr<Job>> incoming;  // guarded by mutex
    bool stopping = false;                       // guarded by mutex
    std::atomic<std::size_t> inFlight{0};

    std::vector<std::unique_ptr<Job>> active;  // the worker thread's own

    explicit Worker(MainThreadPoster poster) : post(std::move(poster)) {
        initCurlOnce();
        multi = curl_multi_init();
        thread = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        for (auto& job : active) curl_multi_remove_handle(multi, job->easy);
        active.clear();
        incoming.clear();
        curl_multi_cleanup(multi);
    }

    void enqueue(std::unique_ptr<Job> job) {
        ++inFlight;
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(job));
        }
        curl_multi_wakeup(multi);
    }

    bool start(Job& job) {
        job.easy = curl_easy_init();
        if (!job.easy) return false;
        CURL* e = job.easy;
        curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // Redirects come back as answers: following one could take the credentials elsewhere.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        // This machine is reached directly, never through a proxy from the environment.
        if (job.loopback) curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::max<long long>(1, job.request.timeout.count())));
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.request.maxResponseBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, checkCancelled);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &job);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errorBuffer);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
        if (!job.request.userName.empty() || !job.request.password.empty()) {
            curl_easy_setopt(e, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(e, CURLOPT_USERNAME, job.request.userName.c_str());
            curl_easy_setopt(e, CURLOPT_PASSWORD, job.request.password.c_str());
        }
        for (const auto& [name, value] : job.request.headers) {
            std::string line = name + ": " + value;
            job.headerList = curl_slist_append(job.headerList, line.c_str());
        }
        if (job.headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.headerList);
        return curl_multi_add_handle(multi, e) == CURLM_OK;
    }

    void finish(std::unique_ptr<Job> job, CURLcode result) {
        --inFlight;
        if (job->state->cancelled) return;
        HttpResponse response;
        if (result == CURLE_OK) {
            response.succeeded = true;
            curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
            response.body = std::move(job->body);
        } else if (job->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            response.error =
                "answer larger than the limit of " + std::to_string(job->request.maxResponseBytes) + " bytes";
        } else if (result == CURLE_OPERATION_TIMEDOUT) {
            response.error = "no answer within " + std::to_string(job->request.timeout.count()) + " ms";
        } else if (result == CURLE_WEIRD_SERVER_REPLY || result == CURLE_UNSUPPORTED_PROTOCOL) {
            // The scheme was checked before sending, so an unsupported protocol is the answer's.
            response.error = std::string("malformed answer: ") +
                             (job->errorBuffer[0] ? job->errorBuffer : curl_easy_strerror(result));
        } else {
            response.error = curl_easy_strerror(result);
            if (job->errorBuffer[0]) response.error += std::string(": ") + job->errorBuffer;
        }
        if (!response.succeeded)
            log("HttpClient: GET %s failed: %s", job->logUrl.c_str(), response.error.c_str());
        deliver(std::move(job->state), std::move(response));
    }

    void deliver(std::shared_ptr<HttpRequestState> state, HttpResponse response) {
        post([state = std::move(state), response = std::move(response)] {
            if (state->cancelled || state->delivered) return;
            state->delivered = true;
            auto callback = std::move(state->callback);
            state->callback = nullptr;
            if (callback) callback(response);
        });
    }

    void run() {
        for (;;) {
            std::vector<std::unique_ptr<Job>> arrived;
            {
                std::lock_guard lock(mutex);
                if (stopping) return;
                arrived.swap(incoming);
            }
            for (auto& job : arrived) {
                if (start(*job)) {
                    active.push_back(std::move(job));
                } else {
                    finish(std::move(job), CURLE_FAILED_INIT);
                }
            }

            // Cancelled transfers stop here even when no byte moves to wake their progress check.
            for (auto it = active.begin(); it != active.end();) {
                if ((*it)->state->cancelled) {
                    curl_multi_remove_handle(multi, (*it)->easy);
                    --inFlight;
                    it = active.erase(it);
                } else {
                    ++it;
                }
            }

            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg != CURLMSG_DONE) continue;
                auto it = std::find_if(active.begin(), active.end(),
                                       [&](const auto& job) { return job->easy == message->easy_handle; });
                if (it == active.end()) continue;
                CURLcode result = message->data.result;
                std::unique_ptr<Job> job = std::move(*it);
                active.erase(it);
                curl_multi_remove_handle(multi, job->easy);
                finish(std::move(job), result);
            }

            curl_multi_poll(multi, nullptr, 0, active.empty() ? 1000 : kCancelPollMs, nullptr);
        }
    }
};

// ---- the client ----------------------------------------------------------------------------------

namespace {
std::unique_ptr<HttpClient>& instanceSlot() {
    static std::unique_ptr<HttpClient> instance;
    return instance;
}
}  // namespace

HttpClient& HttpClient::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<HttpClient>();
    return *slot;
}

void HttpClient::destroyInstance() {
    instanceSlot().reset();
}

HttpClient::HttpClient(MainThreadPoster post) {
    if (!post)
        post = [](std::function<void()> task) { Director::getInstance()->postToMainThread(std::move(task)); };
    worker_ = std::make_unique<Worker>(std::move(post));
}

HttpClient::~HttpClient() = default;

std::size_t HttpClient::inFlightCount() const {
    return worker_->inFlight;
}

HttpRequestHandle HttpClient::send(HttpRequest request, Callback callback) {
    auto state = std::make_shared<HttpRequestState>();
    state->callback = std::move(callback);
    HttpRequestHandle handle(state);

    Prepared prepared = prepare(request);
    std::string logUrl = describeForLog(request);
    if (!prepared.error.empty()) {
        log("HttpClient: GET %s not sent: %s", logUrl.c_str(), prepared.error.c_str());
        HttpResponse response;
        response.error = prepared.error;
        worker_->deliver(std::move(state), std::move(response));
        return handle;
    }

    auto job = std::make_unique<Job>();
    job->state = std::move(state);
    job->request = std::move(request);
    job->url = std::move(prepared.url);
    job->logUrl = std::move(logUrl);
    job->loopback = prepared.loopback;
    worker_->enqueue(std::move(job));
    return handle;
}

}  // namespace engine
