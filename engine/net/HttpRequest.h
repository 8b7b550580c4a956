// What a caller asks of the HTTP client: a GET with query parameters, headers, credentials, a
// timeout and a cap on the answer's size. Plain data; HttpClient::send takes it by value.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequest {
    // scheme://host[:port]/path, http or https. No user info (credentials go below) and no query
    // (parameters go below, so every key and value is escaped the same way).
    std::string url;
    // Appended as key=value pairs in this order; keys and values are percent-encoded.
    std::vector<std::pair<std::string, std::string>> query;
    // Sent as "Name: value".
    std::vector<std::pair<std::string, std::string>> headers;

    // HTTP basic credentials, sent in the Authorization header only, never in the URL or the log.
    // They travel only over https, or plain http to this machine (loopback): basic credentials
    // over plain http to another host would be readable by anyone on the way.
    std::string userName;
    std::string password;

    // A PEM file of the certificate authorities that https trusts, in place of the system's (a
    // private CA, or a phone without the system's store); empty: the system's.
    std::string caFile;

    // The whole transfer, connection included.
    std::chrono::milliseconds timeout{10000};
    // An answer whose body would grow past this is aborted with an error.
    std::size_t maxResponseBytes = 1024 * 1024;
};

}  // namespace engine
