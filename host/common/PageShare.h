// Sharing off the phone: the chosen service's share page opens in the browser with the text
// filled in. A picture cannot go through a web page, so it is only logged.
#pragma once

#include <optional>
#include <string>

#include "PageOpener.h"

class PageShare {
public:
    explicit PageShare(PageOpener& opener) : opener_(opener) {}

    // target: an app's package ("com.twitter") or a short key ("line.android").
    void snsPost(const std::string& text, const std::string& imagePath, const std::string& target);
    void showShareDialog(const std::string& text, const std::string& target);

    // "twitter", "facebook" or "line" for a target; nullopt for one without a share page.
    static std::optional<std::string> serviceFor(const std::string& target);
    // The share page of service with {text} and {link} filled in and encoded; nullopt when the
    // settings have no page for it.
    static std::optional<std::string> sharePage(const std::string& service, const std::string& text);

private:
    void share(const std::string& text, const std::string& target);

    PageOpener& opener_;
};
