// Cost of one HTTP GET from send to the callback on the main thread, against a minimal server on
// 127.0.0.1 (a new connection per request, as the game's one request per launch makes).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"

namespace {

// Runs a one-thread server inside the benchmark process and times requests against it. The
// constructor binds and listens before it starts the thread, so the port is ready once the object
// exists. The thread takes one connection at a time and sends each the same fixed reply, while the
// benchmark's own thread keeps turning the Director's main loop until the callback reports status
// 200.
class TinyServer {
public:
    TinyServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Zeroing leaves the port at 0, which makes the kernel pick a free one; getsockname then
        // reads back the number chosen.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::abort();
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        ::listen(listener_, 64);
        thread_ = std::thread([this] { serve(); });
    }
    ~TinyServer() {
        // The flag goes up before the shutdown wakes a blocked accept, so the loop sees it and
        // ends; otherwise join would wait forever.
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    int port() const { return port_; }

private:
    void serve() {
        // The body is 14 characters of JSON plus a newline, matching the Content-Length of 15;
        // change both together.
        const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 15\r\nConnection: "
            "close\r\n\r\n"
            "{\"status\":200}\n";
        while (!stopping_) {
            int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buffer[4096];
            // A request may arrive in several reads, so they are gathered until the blank line
            // that ends the headers.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::read(client, buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            (void)::write(client, answer.data(), answer.size());
            ::close(client);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

void BM_HttpGetToMainThread(benchmark::State& state) {
    TinyServer server;
    // Declared after the server, so it is destroyed first, while the server still listens.
    engine::HttpClient client;
    engine::HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/adTarn/Applications/getInfo";
    request.query = {{"unique_id", "0123456789abcdef"}, {"platform_id", "2"}, {"version_no", "1.0.0"}};
    request.userName = "keeper";
    request.password = "s3cretPw";
    request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    for (auto _ : state) {
        bool answered = false;
        auto handle =
            client.send(request, [&](const engine::HttpResponse& r) { answered = r.statusCode == 200; });
        while (!answered) engine::Director::getInstance()->mainLoop(0);
    }
}
BENCHMARK(BM_HttpGetToMainThread)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
