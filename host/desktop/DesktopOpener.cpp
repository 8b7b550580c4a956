// The opener and the query encoding of share pages.
#include "DesktopOpener.h"

#include "engine/base/Log.h"

// Hands web addresses to the desktop's opener and builds the escaped text that goes into them.
// open starts "xdg-open" only for an address isWebAddress accepts, and true means the launch
// function reported a start, not that a page appeared. encodeQueryValue stands apart from both and
// takes one value at a time, since it also escapes '&', '=' and '/'.
bool DesktopOpener::open(const std::string& url) {
    if (!isWebAddress(url)) {
        engine::log("desktop: not a web address, not opened: %s", url.c_str());
        return false;
    }
    engine::log("desktop: opening %s", url.c_str());
    if (!launch_ || !launch_({"xdg-open", url})) {
        engine::log("desktop: no opener could be started for %s", url.c_str());
        return false;
    }
    return true;
}

bool DesktopOpener::isWebAddress(const std::string& url) {
    auto startsWith = [&url](const char* prefix) { return url.rfind(prefix, 0) == 0; };
    if (!startsWith("https://") && !startsWith("http://")) return false;
    // Control characters and spaces never belong in an address; a host part must follow.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return url.size() > (startsWith("https://") ? 8u : 7u);
}

std::string DesktopOpener::encodeQueryValue(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // Works byte by byte, so a UTF-8 "é" becomes "%C3%A9". The unsigned type keeps c >> 4 within
    // 0-15 for bytes above 0x7F.
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}
