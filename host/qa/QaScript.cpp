// One object a line, with exactly one action key ("optional" may go with "press").
#include "QaScript.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/JsonDocument.h"

using nlohmann::json;

namespace {

// Far beyond the screen, yet a float holds them exactly enough.
constexpr double kMostPoints = 1e6;
// The game keeps time stamps in 32 bits.
constexpr int64_t kLastEpochSecond = 4294967295;

// Ties the key written in a script to the kind it stands for.
struct ActionName {
    const char* key;
    QaAction::Kind kind;
};

// Serves both the lookup in parseLine() and the list in its error messages. A new kind needs an
// entry here, a case in readAction() and one in QaDriver::perform().
constexpr ActionName kActions[] = {
    {"tap", QaAction::Kind::Tap},
    {"down", QaAction::Kind::Down},
    {"move", QaAction::Kind::Move},
    {"up", QaAction::Kind::Up},
    {"press", QaAction::Kind::Press},
    {"wait", QaAction::Kind::Wait},
    {"settle", QaAction::Kind::Settle},
    {"hold", QaAction::Kind::Hold},
    {"clock", QaAction::Kind::Clock},
    {"background", QaAction::Kind::Background},
    {"foreground", QaAction::Kind::Foreground},
    {"screenshot", QaAction::Kind::Screenshot},
    {"dump", QaAction::Kind::Dump},
    {"resize", QaAction::Kind::Resize},
};

// Joins the keys in table order: "tap, down, move" and so on, with no comma before the first.
std::string knownActions() {
    std::string out;
    for (const ActionName& a : kActions) out += std::string(out.empty() ? "" : ", ") + a.key;
    return out;
}

// Reads the value of the one action key into action; "" when good, else what is wrong.
std::string readAction(const std::string& key, const json& value, QaAction& action) {
    // Chooses by action.kind, so the caller must have set it already.
    switch (action.kind) {
        case QaAction::Kind::Tap:
        case QaAction::Kind::Down:
        case QaAction::Kind::Move:
        case QaAction::Kind::Up:
            // The shape is checked before the range, so a wrong type and a number too large get
            // different messages.
            if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
                return "\"" + key + "\" wants [x, y] in design points";
            }
            // Both coordinates must pass before the point is stored, and the range is checked
            // before they are narrowed to float.
            if (auto x = engine::jsonNumber(value[0], -kMostPoints, kMostPoints),
                y = engine::jsonNumber(value[1], -kMostPoints, kMostPoints);
                x && y) {
                action.point = engine::Vec2(static_cast<float>(*x), static_cast<float>(*y));
                return "";
            }
            return "\"" + key + "\" wants coordinates from -1000000 to 1000000";
        case QaAction::Kind::Press:
            if (!value.is_string() || value.get<std::string>().empty()) {
                return "\"press\" wants the name of a node or a callback";
            }
            action.text = value.get<std::string>();
            return "";
        case QaAction::Kind::Wait:
        case QaAction::Kind::Settle:
        case QaAction::Kind::Hold: {
            // A wait costs frames while settle and hold cost real seconds, hence the much lower
            // limit of 600 for those two.
            const double limit =
                action.kind == QaAction::Kind::Wait ? QaScript::kMaxWaitSeconds : QaScript::kMaxSettleSeconds;
            // is_number() has to come first: get<double>() throws on a value that is not a number.
            if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0 ||
                value.get<double>() > limit) {
                char bound[32];
                // Prints the limit without decimals, as 31622400 or 600.
                std::snprintf(bound, sizeof bound, "%.0f", limit);
                return "\"" + key + "\" wants a number of seconds from 0 to " + bound;
            }
            action.seconds = value.get<double>();
            return "";
        }
        case QaAction::Kind::Clock:
            if (auto epoch = engine::jsonWholeNumber(value, 0, kLastEpochSecond)) {
                action.epochSeconds = *epoch;
                return "";
            }
            // The number repeats kLastEpochSecond by hand; change the two together.
            return "\"clock\" wants whole seconds since 1970-01-01 UTC, up to 4294967295";
        case QaAction::Kind::Background:
        case QaAction::Kind::Foreground:
            // Compares type as well as value, so 1 and "true" are refused.
            if (value != true) return "\"" + key + "\" wants true";
            return "";
        case QaAction::Kind::Screenshot:
        case QaAction::Kind::Dump:
            if (!value.is_string() || value.get<std::string>().empty())
                return "\"" + key + "\" wants a file name";
            action.text = value.get<std::string>();
            return "";
        case QaAction::Kind::Resize: {
            // The shape test stands before each index, as value[0] on something other than an
            // array throws. A wrong shape and a side out of range both end as nullopt and share
            // one message.
            auto w = value.is_array() && value.size() == 2
                         ? engine::jsonWholeNumber(value[0], 1, QaScript::kMaxWindowSide)
                         : std::nullopt;
            auto h = value.is_array() && value.size() == 2
                         ? engine::jsonWholeNumber(value[1], 1, QaScript::kMaxWindowSide)
                         : std::nullopt;
            if (!w || !h) return "\"resize\" wants [width, height] in whole pixels from 1 to 16384";
            action.width = static_cast<int>(*w);
            action.height = static_cast<int>(*h);
            return "";
        }
    }
    return "unhandled action";
}

// "" when the line is a good action (stored in action), else what is wrong.
std::string parseLine(const std::string& line, QaAction& action) {
    engine::JsonDocument document = engine::JsonDocument::parse(line);
    // A number out of range keeps the parser's own text, which says more than the general message
    // below.
    if (document.fault == engine::JsonDocument::Fault::NumberOutOfRange) return document.error;
    if (!document.ok()) return "not valid JSON";
    const json& object = document.value;
    if (!object.is_object()) return "an action is a JSON object such as {\"wait\": 1}";
    const ActionName* found = nullptr;
    // Goes through all the keys before any value is read, so an unknown or second action is
    // reported ahead of a bad value. {"tap": [1, 2], "wait": 1} fails here although both values
    // are good.
    for (const auto& [key, value] : object.items()) {
        // Not counted as an action: a line holding only "optional" ends at "no action on the
        // line".
        if (key == "optional") continue;
        const ActionName* match = nullptr;
        for (const ActionName& a : kActions)
            if (key == a.key) match = &a;
        if (!match) return "unknown action \"" + key + "\" (known: " + knownActions() + ")";
        if (found) return "two actions on one line (\"" + std::string(found->key) + "\" and \"" + key + "\")";
        found = match;
    }
    if (!found) return "no action on the line (known: " + knownActions() + ")";
    // Must be set before readAction(), which switches on it.
    action.kind = found->kind;
    if (object.contains("optional")) {
        // The key itself is refused with other actions, even when its value is false.
        if (found->kind != QaAction::Kind::Press) return "\"optional\" goes only with \"press\"";
        if (!object.at("optional").is_boolean()) return "\"optional\" wants true or false";
        action.optional = object.at("optional").get<bool>();
    }
    return readAction(found->key, object.at(found->key), action);
}

}  // namespace

// Stops at the first bad line. The script then still holds the actions before it, so check ok()
// before using it. Text with no actions gives a good, empty script.
QaScript::Result QaScript::parse(const std::string& text, const std::string& fileName) {
    Result result;
    result.script.fileName = fileName;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counts blank and comment lines too, so that reported numbers match the file.
        ++number;
        // getline() leaves the carriage return of a Windows line ending in place.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        // Skips blank lines and those whose first character after spaces or tabs is '#'. A '#'
        // after an action is not a comment.
        if (first == std::string::npos || line[first] == '#') continue;
        QaAction action;
        action.line = number;
        if (std::string error = parseLine(line, action); !error.empty()) {
            result.error = fileName + ":" + std::to_string(number) + ": " + error;
            return result;
        }
        result.script.actions.push_back(std::move(action));
    }
    return result;
}

// The path becomes the script's name in messages. A file that cannot be opened gives an error
// without a line number, as no line was read.
QaScript::Result QaScript::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Result result;
        result.error = path + ": cannot read the script";
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path);
}
