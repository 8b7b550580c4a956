// The ad-configuration service's client: the installation's identifiers that its request carries,
// the request sent once a launch, and the answer's ad frequencies and release flags kept in memory.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "engine/base/Value.h"

class AdTarn {
public:
    using Callback = std::function<void(int status)>;

    static constexpr const char* kPath = "/adTarn/Applications/getInfo";
    static constexpr int kPlatformAndroid = 2;
    // Codes the callback receives besides the answer's own "status".
    static constexpr int kUnreadable = 600;
    static constexpr int kTransferFailed = 601;
    // What a frequency or the release status reads before an answer has stored it.
    static constexpr int kMissing = -99;

    // The instance has no state of its own: everything lives in the static members.
    static AdTarn* getInstance();

    // The app's version number and this installation's unique id; empty when the host lacks them.
    static std::string getVersionNo();
    static std::string getUniqueId();

    // Asks the service for this installation's ad settings. callback runs once on the main thread
    // with the answer's "status", 600 for an unreadable answer or 601 when no answer came (no
    // host in the settings included). A request still in flight is dropped for the new one.
    static void loadAdTarn(Callback callback);

    // The stored "frequency" of entry index of type; kMissing when either is missing.
    static int getFrequency(std::string type, int index);
    // The stored "release_status"; kMissing when missing.
    static int getReleaseStatus();

    // Keys "1" … "5" (ad types, each entry index as text → {"ad_network_id", "frequency"}) and
    // "release_status". Answers only add to it; nothing is cleared while the process lives.
    inline static engine::ValueMap adSetting;
    // An iOS edition is out (the share texts name both stores).
    inline static bool isIosRelease = false;

    // The service answers in a few hundred bytes; a slow or huge answer is not worth waiting for.
    inline static std::chrono::milliseconds requestTimeout{10000};
    inline static std::size_t maxAnswerBytes = 64 * 1024;

    // Forgets the configuration and drops a request in flight: a fresh process, for tests.
    static void reset();
};
