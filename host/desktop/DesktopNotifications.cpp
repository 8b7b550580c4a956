// The schedule file is {"notifications": [{"id", "text", "due"}]}, written atomically on every change.
#include "DesktopNotifications.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/base/FileUtils.h"
#include "engine/base/JsonDocument.h"
#include "engine/base/Log.h"
#include "engine/base/MoveAside.h"

namespace {

// Keeps the scheduled notifications in memory and mirrors them to a file. The constructor loads
// that file, show and cancel change the list and save it, and showDue takes out what has come due
// and passes it to the launcher. Loading takes a schedule whole or not at all; a damaged file that
// cannot be moved away turns saving off for this object.
constexpr const char* kTitle = "ミケトルーパーズ";
// Due times are epoch seconds compared with the clock; past 32 bits is no time the game keeps.
constexpr int64_t kLastDue = 4294967295;

}  // namespace

DesktopNotifications::DesktopNotifications(std::string path, Launch launch, bool notifierAvailable)
    : path_(std::move(path)), launch_(std::move(launch)), notifierAvailable_(notifierAvailable) {
    load();
}

// Cancelling first keeps one entry per id. With now 1000 and seconds 60 the entry is due at 1060;
// zero or negative seconds make it due at the next showDue.
void DesktopNotifications::show(const std::string& text, int seconds, int id, int64_t now) {
    cancel(id);
    entries_.push_back({id, text, now + seconds});
    save();
    engine::log("desktop: notification %d in %d seconds", id, seconds);
}

void DesktopNotifications::cancel(int id) {
    auto before = entries_.size();
    std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
    // An unknown id changes nothing, so the file is not rewritten.
    if (entries_.size() != before) save();
}

int DesktopNotifications::showDue(int64_t now) {
    std::vector<Entry> due;
    for (const auto& entry : entries_) {
        if (entry.due <= now) due.push_back(entry);
    }
    if (due.empty()) return 0;
    // Removed and saved before anything is launched, so a crash while showing cannot bring the
    // same entries back at the next start. A launch that fails is not retried either. An entry due
    // exactly at now counts, as do those that came due while the program was not running.
    std::erase_if(entries_, [now](const Entry& entry) { return entry.due <= now; });
    save();
    for (const auto& entry : due) {
        engine::log("desktop: notification %d: %s", entry.id, entry.text.c_str());
        // "--" ends the options: a text starting with '-' is shown, not read as an option.
        if (notifierAvailable_ && launch_) launch_({"notify-send", "--", kTitle, entry.text});
    }
    return static_cast<int>(due.size());
}

std::optional<std::vector<DesktopNotifications::Entry>> DesktopNotifications::parseSchedule(
    std::string_view text, std::string& problem) {
    engine::JsonDocument document = engine::JsonDocument::parse(text);
    const nlohmann::json& root = document.value;
    if (!document.ok()) {
        problem = "not a schedule (" + document.error + ")";
        return std::nullopt;
    }
    // The order matters: indexing a const json object with a missing key is undefined, so contains
    // is asked first.
    if (!root.is_object() || !root.contains("notifications") || !root["notifications"].is_array()) {
        problem = "not a schedule";
        return std::nullopt;
    }
    std::vector<Entry> entries;
    for (const auto& item : root["notifications"]) {
        std::optional<int> id;
        std::optional<int64_t> due;
        if (item.is_object() && item.contains("id") && item.contains("due")) {
            // The integer check refuses an id written as 3.0, which JSON reads as a floating-point
            // number.
            id =
                item["id"].is_number_integer() ? engine::jsonInt(item["id"], INT_MIN, INT_MAX) : std::nullopt;
            due = engine::jsonWholeNumber(item["due"], 0, kLastDue);
        }
        if (!id || !due || !item.contains("text") || !item["text"].is_string()) {
            // One bad entry rejects the whole file, so load keeps it aside complete instead of
            // saving over it with the entries that passed.
            problem = "an entry without a whole-number id, a text and a whole-number due time";
            return std::nullopt;
        }
        entries.push_back({*id, item["text"].get<std::string>(), *due});
    }
    return entries;
}

void DesktopNotifications::load() {
    auto* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(path_)) return;
    auto text = files->getStringFromFile(path_);
    std::string problem;
    // A file that exists but cannot be read is parsed as empty text, which is no schedule, so it
    // takes the damaged path below.
    if (auto entries = parseSchedule(text.value_or(""), problem)) {
        entries_ = std::move(*entries);
        return;
    }
    // Kept under a name of its own, so a second damaged schedule never replaces the first copy.
    std::optional<std::string> aside = engine::moveAside(path_, "broken");
    // A file that stays in place is never written over.
    keepsFile_ = !aside;
    engine::log("%s: %s; %s, starting an empty schedule", path_.c_str(), problem.c_str(),
                aside ? ("moved aside to " + *aside).c_str() : "could not move it aside");
}

void DesktopNotifications::save() const {
    // Changes then live in memory only and are gone when the program ends.
    if (keepsFile_) return;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& entry : entries_)
        list.push_back({{"id", entry.id}, {"text", entry.text}, {"due", entry.due}});
    nlohmann::json root = {{"notifications", list}};
    // A byte that is not valid UTF-8 in a text is replaced; the default handler would throw out of
    // show or cancel.
    engine::FileUtils::getInstance()->writeStringToFile(
        root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", path_);
}
