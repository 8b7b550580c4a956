// The ad-configuration service's answer read into what the game keeps. A pure function of the
// body, with no engine state, so that the fuzzer can drive it by itself.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Value.h"

class AdTarnAnswer {
public:
    // The status of an answer that is not JSON, not an object, or has no "status".
    static constexpr int kUnreadable = 600;
    // The answer is three levels deep; anything far deeper is not the service talking.
    static constexpr int kMaxDepth = 16;
    // A real answer is a few hundred bytes; a log line keeps this much of any other.
    static constexpr std::size_t kMaxLogged = 4096;
    // The ad types the answer may carry; "5" is the reward video.
    static constexpr const char* kAdTypes[] = {"1", "2", "3", "4", "5"};

    // Reads body. Every non-empty text of secrets is blanked out of the two log texts.
    static AdTarnAnswer parse(std::string_view body, const std::vector<std::string>& secrets = {});

    // Leading decimal digits after blanks and a sign, as C's atoi reads them; anything else reads
    // 0, and a number past the int range saturates instead of being undefined.
    static int leadingInt(std::string_view text);
    // text with every occurrence of each non-empty secret replaced by "***".
    static std::string redact(std::string text, const std::vector<std::string>& secrets);

    // False when the body is not JSON (a number past the double range included), is not an object,
    // is nested too deep or has no "status".
    bool readable = false;
    // "status" as an integer (a non-number reads 0); kUnreadable when not readable.
    int status = kUnreadable;
    // Each ad type given as an array: the entry index as text ("0", "1", …) to a map with the ints
    // "ad_network_id" and "frequency".
    engine::ValueMap adTypes;
    std::optional<int> releaseStatus;
    std::optional<bool> iosRelease;

    // The raw body and the answer written out again, both with the secrets blanked out, control
    // characters escaped and cut to about kMaxLogged bytes: one log line each, whatever was sent.
    std::string bodyForLog;
    std::string dumpForLog;
    // What was off about the answer, one line each, naming the member.
    std::vector<std::string> problems;
};
