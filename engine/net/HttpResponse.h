// What the HTTP client hands back on the main thread: the status code and body of a completed
// transfer, or the reason it failed.
#pragma once

#include <string>

namespace engine {

struct HttpResponse {
    // True when an HTTP answer arrived in full, whatever its status code.
    bool succeeded = false;
    // The answer's status code; 0 when no answer arrived.
    long statusCode = 0;
    std::string body;
    // Why the transfer failed (empty on success), for the log and the caller.
    std::string error;
};

}  // namespace engine
