// Share pages come from the settings ("desktop.share_pages"), so a service's address is no code change.
#include "PageShare.h"

#include "bridge/Settings.h"
#include "engine/base/Log.h"

namespace {

void replaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
    // Searching goes on behind the inserted value, so a value that contains the placeholder is not
    // expanded again and the loop ends.
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

}  // namespace

void PageShare::snsPost(const std::string& text, const std::string& imagePath, const std::string& target) {
    engine::log("share: to %s with the picture %s", target.c_str(), imagePath.c_str());
    share(text, target);
}

void PageShare::showShareDialog(const std::string& text, const std::string& target) {
    engine::log("share: to %s", target.c_str());
    share(text, target);
}

std::optional<std::string> PageShare::serviceFor(const std::string& target) {
    // Matches anywhere in the target, and the first service in this list wins: "com.twitter" gives
    // "twitter", "line.android" gives "line".
    for (const char* service : {"twitter", "facebook", "line"}) {
        if (target.find(service) != std::string::npos) return service;
    }
    return std::nullopt;
}

std::optional<std::string> PageShare::sharePage(const std::string& service, const std::string& text) {
    const auto& settings = bridge::Settings::getInstance();
    auto page = settings.desktopSharePages.find(service);
    // An empty address in the settings counts as no page, the same as a missing entry.
    if (page == settings.desktopSharePages.end() || page->second.empty()) return std::nullopt;
    // A copy, so the template in the settings keeps its placeholders for the next share.
    std::string url = page->second;
    // The link first: an encoded text can never contain a placeholder, so none is filled twice.
    replaceAll(url, "{link}", PageOpener::encodeQueryValue(settings.shareLinkAndroid));
    replaceAll(url, "{text}", PageOpener::encodeQueryValue(text));
    return url;
}

void PageShare::share(const std::string& text, const std::string& target) {
    engine::log("share: share text: %s", text.c_str());
    auto service = serviceFor(target);
    // An unknown target and a service without a page both end as nullopt and share the one log
    // line below.
    auto url = service ? sharePage(*service, text) : std::nullopt;
    if (!url) {
        engine::log("share: no share page for %s", target.c_str());
        return;
    }
    // The result is not needed here: open() logs its own failures.
    opener_.open(*url);
}
