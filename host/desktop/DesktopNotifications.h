// Local notifications on the desktop: the schedule is kept in a file in the data folder, so it
// survives the program, and a due notification is shown through "notify-send" when the desktop
// has it (otherwise it is logged).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DesktopNotifications {
public:
    using Launch = std::function<bool(const std::vector<std::string>& argv)>;

    struct Entry {
        int id = 0;
        std::string text;
        int64_t due = 0;  // seconds since the epoch

        bool operator==(const Entry& other) const = default;
    };

    // Reads the schedule at path. A file that cannot be read as one is moved aside (never deleted)
    // and the schedule starts empty. notifierAvailable: whether "notify-send" can be run.
    DesktopNotifications(std::string path, Launch launch, bool notifierAvailable);

    // Schedules text seconds after now under id, replacing an entry of the same id.
    void show(const std::string& text, int seconds, int id, int64_t now);
    void cancel(int id);
    // Shows and drops every entry due at now; returns how many.
    int showDue(int64_t now);

    const std::vector<Entry>& pending() const { return entries_; }

    // The entries of a schedule file's text; nothing, with why in problem, when it is not one.
    static std::optional<std::vector<Entry>> parseSchedule(std::string_view text, std::string& problem);

private:
    void load();
    void save() const;

    std::string path_;
    Launch launch_;
    bool notifierAvailable_;
    bool keepsFile_ = false;
    std::vector<Entry> entries_;
};
