// The daily reminders scheduled when the player leaves: 21:00 today while it is still ahead, and
// 21:00 tomorrow.
#pragma once

class SimFunc {
public:
    static constexpr const char* kNotificationText = "ギアノイド襲来！反撃せよ！";
    static constexpr int kTodayId = 1;
    static constexpr int kTomorrowId = 2;
    // The hour of both reminders, local time.
    static constexpr int kReminderHour = 21;

    // Nothing when the player switched notifications off; otherwise replaces both reminders.
    static void setLocalNotification();
};
