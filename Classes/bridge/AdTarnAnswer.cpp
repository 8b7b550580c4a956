// Reading the ad-configuration answer with nlohmann-json. Numbers inside the entries travel as
// texts and are read like atoi, so a JSON number there reads 0; every such oddity is noted.
#include "bridge/AdTarnAnswer.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/base/JsonDocument.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"

namespace {

using Json = nlohmann::json;

// Turns a raw body into an AdTarnAnswer in one pass. parse prepares the log texts, turns away a
// body it cannot use with a problem line and the default status 600, then lets a Reader fill
// adTypes and note oddities in the answer that parse owns. Numbers take two routes: "status" is a
// JSON number and goes through numberValue and clampToInt, while entry fields and "release_status"
// are texts and go through leadingInt. Both routes saturate at the int range.
int clampToInt(long double value) {
    if (std::isnan(value)) return 0;
    // The bounds are tested before the cast because converting a floating value outside the int
    // range is undefined; 3e9 returns INT_MAX here and never reaches the cast.
    if (value <= INT_MIN) return INT_MIN;
    if (value >= INT_MAX) return INT_MAX;
    return static_cast<int>(value);
}

// A JSON number as an int (fractions truncated, out of range saturated); anything else is 0.
int numberValue(const Json& value) {
    // The unsigned test must come first: is_number_integer is also true for unsigned numbers, and
    // 18446744073709551615 fetched as int64_t would turn into -1 instead of saturating at INT_MAX.
    if (value.is_number_unsigned()) return clampToInt(static_cast<long double>(value.get<uint64_t>()));
    if (value.is_number_integer()) return clampToInt(static_cast<long double>(value.get<int64_t>()));
    if (value.is_number_float()) return clampToInt(value.get<double>());
    return 0;
}

// Null and absent are the same to the service's own client.
const Json* member(const Json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    // The pointer leads into the parsed document, so it is valid only while that document lives
    // unchanged.
    return &*found;
}

class Reader {
public:
    explicit Reader(AdTarnAnswer& answer) : answer_(answer) {}

    // A member that should be a text holding a decimal number.
    int textNumber(const Json& object, const char* key, const std::string& place) {
        const Json* value = member(object, key);
        if (!value) {
            note(place + key + " is missing; read as 0");
            return 0;
        }
        if (!value->is_string()) {
            note(place + key + " is not a text; read as 0");
            return 0;
        }
        // Trailing text is dropped without a note: "12abc" reads 12 and "" reads 0.
        return AdTarnAnswer::leadingInt(value->get_ref<const std::string&>());
    }

    void adType(const Json& root, const char* type) {
        const Json* entries = member(root, type);
        if (!entries) return;
        const std::string place = std::string("\"") + type + "\"";
        if (!entries->is_array()) {
            note(place + " is not an array; ignored");
            return;
        }
        engine::ValueMap stored;
        for (std::size_t i = 0; i < entries->size(); ++i) {
            const Json& entry = (*entries)[i];
            // With [a, null, b] only entry "0" is stored; b is dropped without a problem line.
            if (entry.is_null()) break;  // the first missing entry ends the list
            const std::string entryPlace = place + "[" + std::to_string(i) + "].";
            engine::ValueMap row;
            if (entry.is_object()) {
                row["ad_network_id"] = textNumber(entry, "ad_network_id", entryPlace);
                row["frequency"] = textNumber(entry, "frequency", entryPlace);
            } else {
                // A malformed entry still gets a row of zeros, so the entries after it keep their
                // own indexes.
                note(place + "[" + std::to_string(i) + "] is not an object; read as 0");
                row["ad_network_id"] = 0;
                row["frequency"] = 0;
            }
            stored[std::to_string(i)] = std::move(row);
        }
        // An empty array gets here too and stores an empty map, unlike an absent type, which
        // leaves no key at all.
        answer_.adTypes[type] = std::move(stored);
    }

    void note(std::string problem) { answer_.problems.push_back(std::move(problem)); }

private:
    AdTarnAnswer& answer_;
};

// What was read, as JSON of the kept numbers and flags alone: no text of the server's is in it.
std::string summaryOf(const AdTarnAnswer& answer) {
    Json summary = {{"status", answer.status}};
    for (const auto& [type, entries] : answer.adTypes) {
        Json list = Json::array();
        for (int i = 0; i < static_cast<int>(entries.asValueMap().size()); ++i) {
            const engine::ValueMap& row = entries.asValueMap().at(std::to_string(i)).asValueMap();
            list.push_back({{"ad_network_id", row.at("ad_network_id").asInt()},
                            {"frequency", row.at("frequency").asInt()}});
        }
        summary[type] = std::move(list);
    }
    if (answer.releaseStatus) summary["release_status"] = *answer.releaseStatus;
    if (answer.iosRelease) summary["is_ios_release"] = *answer.iosRelease;
    return summary.dump();
}

}  // namespace

int AdTarnAnswer::leadingInt(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
    bool negative = false;
    // At most one sign is taken, so "+-5" finds no digit after the plus and reads 0.
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        // The limit is one past INT_MAX so that "-2147483648" is read in full and gives exactly
        // INT_MIN. Anything larger stops the loop at once, long before the long long could
        // overflow, and the checks below saturate it: "2147483648" gives INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string AdTarnAnswer::redact(std::string text, const std::vector<std::string>& secrets) {
    return engine::HttpClient::redactForLog(std::move(text), secrets);
}

AdTarnAnswer AdTarnAnswer::parse(std::string_view body, const std::vector<std::string>& secrets) {
    AdTarnAnswer answer;
    // Secrets go before the cut, so that no cut can leave half of one behind.
    // The body itself is never logged: a server that echoes the request would put the
    // credentials there, in forms no list of secrets foresees.
    (void)secrets;
    answer.bodyForLog = std::to_string(body.size()) + " bytes";
    answer.dumpForLog = "nothing read";

    engine::JsonDocument document = engine::JsonDocument::parse(body, kMaxDepth);
    using Fault = engine::JsonDocument::Fault;
    switch (document.fault) {
        case Fault::None:
            break;
        case Fault::Syntax:
            answer.problems.push_back("the answer is not JSON (" + document.error + ")");
            return answer;
        case Fault::NumberOutOfRange:
            answer.problems.push_back("the answer holds a number past the double range (" + document.error +
                                      ")");
            return answer;
        case Fault::TooDeep:
            answer.problems.push_back("the answer is nested deeper than " + std::to_string(kMaxDepth) +
                                      " levels");
            return answer;
    }
    const Json& root = document.value;
    if (!root.is_object()) {
        answer.problems.push_back("the answer is not a JSON object");
        return answer;
    }
    const Json* status = member(root, "status");
    if (!status) {
        answer.problems.push_back("the answer has no \"status\"");
        return answer;
    }
    Reader reader(answer);
    answer.readable = true;
    if (!status->is_number()) reader.note("\"status\" is not a number; read as 0");
    answer.status = numberValue(*status);

    for (const char* type : kAdTypes) reader.adType(root, type);
    if (const Json* release = member(root, "release_status")) {
        if (release->is_string()) {
            answer.releaseStatus = leadingInt(release->get_ref<const std::string&>());
        } else {
            reader.note("\"release_status\" is not a text; read as 0");
            answer.releaseStatus = 0;
        }
    }
    if (const Json* ios = member(root, "is_ios_release")) {
        if (!ios->is_boolean()) reader.note("\"is_ios_release\" is not true or false; read as false");
        answer.iosRelease = ios->is_boolean() && ios->get<bool>();
    }
    answer.dumpForLog = engine::printableForLog(summaryOf(answer), kMaxLogged);
    return answer;
}
