// Local notifications in the browser: a reminder is a timer of the page that shows the browser's
// notification when it is due, if the player allowed notifications; otherwise nothing is shown.
// The timers live as long as the page: a closed tab reminds no one.
#pragma once

#include <string>

class WebNotifications {
public:
    // Schedules text seconds from now under id, replacing a reminder of the same id.
    void show(const std::string& text, int seconds, int id);
    void cancel(int id);
};
