// The opener and the query encoding of share pages.
#include "PageOpener.h"

#include "engine/base/Log.h"
#include "engine/net/HttpTransport.h"

bool PageOpener::open(const std::string& url) {
    if (!isWebAddress(url)) {
        engine::log("opener: not a web address, not opened: %s", url.c_str());
        return false;
    }
    engine::log("opener: opening %s", url.c_str());
    if (!launch_ || !launch_({"xdg-open", url})) {
        engine::log("opener: no opener could be started for %s", url.c_str());
        return false;
    }
    return true;
}

bool PageOpener::isWebAddress(const std::string& url) {
    auto startsWith = [&url](const char* prefix) { return url.rfind(prefix, 0) == 0; };
    if (!startsWith("https://") && !startsWith("http://")) return false;
    // Control characters and spaces never belong in an address; a host part must follow.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return url.size() > (startsWith("https://") ? 8u : 7u);
}

std::string PageOpener::encodeQueryValue(const std::string& text) {
    return engine::HttpUrl::escape(text);
}
