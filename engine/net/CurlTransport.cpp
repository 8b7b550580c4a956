// The desktop's HTTP back end on libcurl: its URL parser, and one worker thread that drives every
// transfer through a multi handle, so a slow server never holds up the others.
#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/HttpTransport.h"

namespace engine {

namespace {

// How often the worker looks at cancelled requests while transfers run.
constexpr int kCancelPollMs = 20;

// Global initialisation must happen once, before the handles are created; call_once makes
// concurrent constructors wait for it.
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

    // With no flags set, libcurl neither guesses a missing scheme nor accepts one it does not
    // support.
    bool parse(const std::string& text) {
        return curl_url_set(url_, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
    }
    std::optional<std::string> part(CURLUPart which) const {
        char* value = nullptr;
        // A part the URL lacks is reported as an error code, which becomes nullopt; that is how
        // the caller tells absent from present.
        if (curl_url_get(url_, which, &value, 0) != CURLUE_OK || !value) return std::nullopt;
        std::string result(value);
        curl_free(value);
        return result;
    }
    void clear(CURLUPart which) { curl_url_set(url_, which, nullptr, 0); }

private:
    CURLU* url_;
};

}  // namespace

std::optional<HttpUrl> HttpUrl::parse(const std::string& text) {
    ParsedUrl url;
    if (!url.parse(text)) return std::nullopt;
    HttpUrl parts;
    parts.scheme = url.part(CURLUPART_SCHEME).value_or("");
    parts.host = url.part(CURLUPART_HOST).value_or("");
    parts.port = url.part(CURLUPART_PORT).value_or("");
    parts.path = url.part(CURLUPART_PATH).value_or("/");
    parts.hasCredentials = url.part(CURLUPART_USER) || url.part(CURLUPART_PASSWORD);
    parts.hasQuery = url.part(CURLUPART_QUERY).has_value();
    // Must follow the reads above, since it removes the parts they look at. A URL with user u,
    // host h, port 8443, path /a and query x=1 ends up as scheme, host, port and path only.
    for (CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_QUERY, CURLUPART_FRAGMENT})
        url.clear(part);
    parts.withoutQuery = url.part(CURLUPART_URL).value_or("");
    return parts;
}

std::string HttpUrl::escape(const std::string& text) {
    // The handle argument is unused by libcurl since 7.82.
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped) return {};
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

namespace {

// One transfer with all that libcurl points into while it runs: the body, the header list and the
// error buffer. It cannot be copied, and it lives behind a unique_ptr so that its address holds
// while the owning vectors grow.
struct Job {
    HttpTransfer transfer;
    HttpTransport::Finished finished;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string body;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Job() = default;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    ~Job() {
        // The handle goes before the header list, which libcurl does not copy and which must
        // outlive its use.
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
        std::string& password = transfer.request.password;
        std::fill(password.begin(), password.end(), '\0');
    }
    bool isCancelled() const { return transfer.state->cancelled; }
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    size_t bytes = size * count;
    size_t limit = job->transfer.request.maxResponseBytes;
    // Written as a subtraction so that the sum cannot overflow. With a limit of 100 and 90 bytes
    // held, 10 more are accepted and 11 are refused.
    if (bytes > limit - std::min(job->body.size(), limit)) {
        // The abort reaches finish as a general write error; this flag lets it report the size
        // limit instead.
        job->tooLarge = true;
        return 0;  // libcurl aborts the transfer
    }
    job->body.append(data, bytes);
    return bytes;
}

int checkCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero answer makes libcurl abort the transfer.
    return static_cast<Job*>(user)->isCancelled() ? 1 : 0;
}

class CurlTransport final : public HttpTransport {
public:
    CurlTransport() {
        initCurlOnce();
        multi_ = curl_multi_init();
        // Started last, in the body, because run uses the multi handle and the mutexes, which must
        // exist by then.
        thread_ = std::thread([this] { run(); });
    }

    ~CurlTransport() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        // Ends a poll in progress, so the join need not wait out its timeout.
        curl_multi_wakeup(multi_);
        thread_.join();
        // After the join no other thread uses the multi handle or active_. Each easy handle must
        // leave the multi handle before its Job destroys it. Jobs still held are dropped without
        // their finished function being called.
        for (auto& job : active_) curl_multi_remove_handle(multi_, job->easy);
        active_.clear();
        incoming_.clear();
        curl_multi_cleanup(multi_);
    }

    void start(HttpTransfer transfer, Finished finished) override {
        auto job = std::make_unique<Job>();
        job->transfer = std::move(transfer);
        job->finished = std::move(finished);
        {
            std::lock_guard lock(countMutex_);
            // Counted before the job is queued: the worker could otherwise finish it first and
            // take the unsigned count below zero.
            ++inFlight_;
        }
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(job));
        }
        // Wakes the worker from its poll. A wakeup sent between polls is kept and ends the next
        // one at once, so the new job is not left waiting.
        curl_multi_wakeup(multi_);
    }

    std::size_t inFlightCount() const override {
        std::lock_guard lock(countMutex_);
        return inFlight_;
    }

private:
    // Runs on the worker thread. On false the job is not in the multi handle, and its easy handle
    // may be null; run then passes it to finish with a failure code that never touches the handle.
    bool begin(Job& job) {
        job.easy = curl_easy_init();
        if (!job.easy) return false;
        CURL* e = job.easy;
        const HttpRequest& request = job.transfer.request;
        curl_easy_setopt(e, CURLOPT_URL, job.transfer.url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps libcurl from using signals for timeouts, which would affect the whole process in a
        // program with several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // Redirects come back as answers: following one could take the credentials elsewhere.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        if (!request.caFile.empty()) {
            curl_easy_setopt(e, CURLOPT_CAINFO, request.caFile.c_str());
            // Only the named authorities: the system's folder of certificates stays out.
            curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
        }
        // Otherwise a proxy set in the environment would receive requests meant for this machine.
        if (job.transfer.loopback) curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
        // libcurl takes 0 as no time limit, so zero and negative timeouts become 1 ms.
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::max<long long>(1, request.timeout.count())));
        // Lets libcurl refuse an answer by its announced length before the body arrives; writeBody
        // enforces the limit when no length is given.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
        // The progress function is called only while this is off, and cancelling a running
        // transfer relies on it.
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, checkCancelled);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &job);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errorBuffer);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
        if (!request.userName.empty() || !request.password.empty()) {
            curl_easy_setopt(e, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(e, CURLOPT_USERNAME, request.userName.c_str());
            curl_easy_setopt(e, CURLOPT_PASSWORD, request.password.c_str());
        }
        for (const auto& [name, value] : request.headers) {
            std::string line = name + ": " + value;
            // The list keeps its own copy of the line, so the temporary may go.
            job.headerList = curl_slist_append(job.headerList, line.c_str());
        }
        if (job.headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.headerList);
        return curl_multi_add_handle(multi_, e) == CURLM_OK;
    }

    void finish(std::unique_ptr<Job> job, CURLcode result) {
        // A cancelled request gets no answer, even if its transfer had just completed; it is only
        // counted out.
        if (job->isCancelled()) {
            countOut();
            return;
        }
        const HttpRequest& request = job->transfer.request;
        HttpResponse response;
        if (result == CURLE_OK) {
            // Any complete HTTP answer counts as succeeded, a 404 or a redirect included; the
            // caller must look at statusCode.
            response.succeeded = true;
            curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
            response.body = std::move(job->body);
        } else if (job->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            response.error =
                "answer larger than the limit of " + std::to_string(request.maxResponseBytes) + " bytes";
        } else if (result == CURLE_OPERATION_TIMEDOUT) {
            response.error = "no answer within " + std::to_string(request.timeout.count()) + " ms";
        } else if (result == CURLE_WEIRD_SERVER_REPLY || result == CURLE_UNSUPPORTED_PROTOCOL) {
            // The scheme was checked before sending, so an unsupported protocol is the answer's.
            response.error = std::string("malformed answer: ") +
                             (job->errorBuffer[0] ? job->errorBuffer : curl_easy_strerror(result));
        } else {
            response.error = curl_easy_strerror(result);
            if (job->errorBuffer[0]) response.error += std::string(": ") + job->errorBuffer;
        }
        // Posted and counted out as one step: a caller that sees none in flight and then runs the main
        // thread's queue has every answer, and one that has its answer sees it counted out.
        std::lock_guard lock(countMutex_);
        // Called with countMutex_ held, so finished must not call start or inFlightCount itself:
        // both lock the same non-recursive mutex. It should hand the answer on and return quickly.
        job->finished(std::move(response));
        --inFlight_;
    }

    void countOut() {
        std::lock_guard lock(countMutex_);
        --inFlight_;
    }

    // Each round takes new jobs, drops cancelled ones, advances the transfers, delivers those that
    // ended and then waits. All use of the easy handles happens here until the destructor has
    // joined the thread.
    void run() {
        for (;;) {
            std::vector<std::unique_ptr<Job>> arrived;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
                // Only the swap is under the lock, so start never waits for network work.
                arrived.swap(incoming_);
            }
            for (auto& job : arrived) {
                if (begin(*job)) {
                    active_.push_back(std::move(job));
                } else {
                    finish(std::move(job), CURLE_FAILED_INIT);
                }
            }

            // Cancelled transfers stop here even when no byte moves to wake their progress check.
            for (auto it = active_.begin(); it != active_.end();) {
                if ((*it)->isCancelled()) {
                    // Must precede the erase, which destroys the Job and with it the easy handle.
                    curl_multi_remove_handle(multi_, (*it)->easy);
                    countOut();
                    it = active_.erase(it);
                } else {
                    ++it;
                }
            }

            int running = 0;
            curl_multi_perform(multi_, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
                if (message->msg != CURLMSG_DONE) continue;
                auto it = std::find_if(active_.begin(), active_.end(),
                                       [&](const auto& job) { return job->easy == message->easy_handle; });
                if (it == active_.end()) continue;
                // Copied now, because the message is no longer valid once its handle is removed
                // from the multi handle.
                CURLcode result = message->data.result;
                std::unique_ptr<Job> job = std::move(*it);
                active_.erase(it);
                // Removed before finish, which destroys the Job and its handle on return.
                curl_multi_remove_handle(multi_, job->easy);
                finish(std::move(job), result);
            }

            // When idle, a wakeup from start or the destructor ends the wait early. With transfers
            // running, the 20 ms limit bounds how long a cancelled one goes unnoticed.
            curl_multi_poll(multi_, nullptr, 0, active_.empty() ? 1000 : kCancelPollMs, nullptr);
        }
    }

    CURLM* multi_ = nullptr;
    std::thread thread_;

    std::mutex mutex_;
    std::vector<std::unique_ptr<Job>> incoming_;  // guarded by mutex_
    bool stopping_ = false;                       // guarded by mutex_
    mutable std::mutex countMutex_;
    std::size_t inFlight_ = 0;  // guarded by countMutex_

    std::vector<std::unique_ptr<Job>> active_;  // the worker thread's own
};

}  // namespace

std::unique_ptr<HttpTransport> HttpTransport::create() {
    // Each transport has its own worker thread and multi handle, and destroying it blocks until
    // that thread has ended.
    return std::make_unique<CurlTransport>();
}

}  // namespace engine
