// nlohmann-json with a parse callback that keeps the path to the value being read, so that the
// one failure the parser reports without a place (a number past the double range) gets one.
#include "engine/base/JsonDocument.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Thrown out of the parser callback to stop at once. It is not a Json exception, so parse has a
// handler of its own for it.
struct TooDeep {};

std::string lineAndColumn(std::string_view text, size_t byte) {
    size_t line = 1, column = 1;
    // The parser counts the byte it stopped on.
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Where the parser is: one level per open object or array.
class PathTracker {
public:
    explicit PathTracker(int maxDepth) : maxDepth_(maxDepth) {}

    bool onEvent(Json::parse_event_t event, const Json& parsed) {
        using Event = Json::parse_event_t;
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                // Counts the new container as an element of its parent, so this has to come before
                // the push makes the container itself the innermost level.
                elementStarts();
                levels_.push_back({event == Event::array_start, -1, {}});
                // Checked after the push: a limit of 2 accepts two open levels and throws on the
                // third.
                if (maxDepth_ > 0 && levels_.size() > static_cast<size_t>(maxDepth_)) throw TooDeep{};
                break;
            case Event::key:
                // Each key overwrites the last, so the level names the member being read.
                levels_.back().key = parsed.get<std::string>();
                break;
            case Event::value:
                elementStarts();
                break;
            case Event::object_end:
            case Event::array_end:
                levels_.pop_back();
                break;
        }
        // Returning false would make the parser discard the value.
        return true;
    }

    // The value the parser is reading now ("desktop.video_seconds", "bones[2].z"); "" at the root.
    std::string path() const {
        std::string out;
        for (size_t i = 0; i < levels_.size(); ++i) {
            const Level& level = levels_[i];
            if (level.array) {
                // The innermost array's element being read has not been counted yet.
                long index = level.index + (i + 1 == levels_.size() ? 1 : 0);
                out += "[" + std::to_string(index) + "]";
            } else {
                if (!out.empty()) out += '.';
                out += level.key;
            }
        }
        // The keys come from the file, so they are escaped and cut before they reach a log line.
        return printableForLog(out, 80);
    }

private:
    struct Level {
        bool array;
        long index;
        std::string key;
    };

    void elementStarts() {
        if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
    }

    int maxDepth_;
    std::vector<Level> levels_;
};

// The token the parser quotes in its message ("number overflow parsing '1e400'").
std::string quotedToken(const std::string& message) {
    size_t open = message.find('\'');
    size_t close = message.rfind('\'');
    // Covers a message without quotes and one with a single quote, where both searches find the
    // same place.
    if (open == std::string::npos || close <= open) return {};
    return printableForLog(std::string_view(message).substr(open + 1, close - open - 1), 24);
}

}  // namespace

JsonDocument JsonDocument::parse(std::string_view text, int maxDepth) {
    JsonDocument document;
    // Declared outside the try block so that its levels survive the exception and the handler
    // below can still ask for the path.
    PathTracker tracker(maxDepth);
    try {
        document.value =
            Json::parse(text.begin(), text.end(), [&tracker](int, Json::parse_event_t event, Json& parsed) {
                return tracker.onEvent(event, parsed);
            });
    } catch (const Json::parse_error& error) {
        document.fault = Fault::Syntax;
        document.error = lineAndColumn(text, error.byte) + ": not valid JSON";
    } catch (const Json::out_of_range& error) {
        // Valid syntax that no double can hold, such as 1e400.
        document.fault = Fault::NumberOutOfRange;
        const std::string path = tracker.path();
        document.error = (path.empty() ? "" : path + ": ") + "the number " + quotedToken(error.what()) +
                         " is out of range";
    } catch (const Json::exception&) {
        // Json::exception is the base class of the two caught above, so this handler has to come
        // after them.
        document.fault = Fault::Syntax;
        document.error = "not valid JSON";
    } catch (const TooDeep&) {
        document.fault = Fault::TooDeep;
        document.error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    }
    if (!document.ok()) document.value = nullptr;
    return document;
}

std::optional<double> jsonNumber(const Json& value, double low, double high) {
    if (!value.is_number()) return std::nullopt;
    double number = value.get<double>();
    // Written as a negated range test so that NaN, for which every comparison is false, is refused
    // too.
    if (!(number >= low && number <= high)) return std::nullopt;
    return number;
}

std::optional<float> jsonFloat(const Json& value) {
    // The range is checked before the cast because converting a double beyond the float range is
    // undefined.
    auto number = jsonNumber(value, -FLT_MAX, FLT_MAX);
    if (!number) return std::nullopt;
    return static_cast<float>(*number);
}

std::optional<int64_t> jsonWholeNumber(const Json& value, int64_t low, int64_t high) {
    // The parser stores non-negative integers as unsigned, and those above the int64_t maximum
    // would not survive a signed read, so they are compared as unsigned.
    if (value.is_number_unsigned()) {
        uint64_t number = value.get<uint64_t>();
        // A negative high is dealt with first: cast to unsigned, -1 would become the largest value
        // and let everything through.
        if (high < 0 || number > static_cast<uint64_t>(high)) return std::nullopt;
        if (low > 0 && number < static_cast<uint64_t>(low)) return std::nullopt;
        return static_cast<int64_t>(number);
    }
    // A number written with a fraction or an exponent, even 3.0, is stored as floating point and
    // ends here.
    if (!value.is_number_integer()) return std::nullopt;
    int64_t number = value.get<int64_t>();
    if (number < low || number > high) return std::nullopt;
    return number;
}

std::optional<int> jsonInt(const Json& value, int low, int high) {
    if (value.is_number_integer()) {
        auto number = jsonWholeNumber(value, low, high);
        if (!number) return std::nullopt;
        return static_cast<int>(*number);
    }
    // The range applies before truncation: with high 10, 9.9 gives 9 but 10.5 is refused.
    auto number = jsonNumber(value, low, high);
    if (!number) return std::nullopt;
    return static_cast<int>(*number);
}

}  // namespace engine
