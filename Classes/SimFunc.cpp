// Both reminders are cancelled first, so leaving twice never leaves a stale one behind.
#include "SimFunc.h"

#include <cstdint>
#include <ctime>

#include "bridge/Ext.h"
#include "common/CommFunc.h"
#include "common/DataManager.h"
#include "engine/base/Log.h"

using common::CommFunc;

namespace {

// 21:00 local time, `daysAhead` days from now. mktime decides daylight saving for that evening, so
// a switch overnight does not move the reminder by an hour.
int64_t reminderTime(int64_t now, int daysAhead) {
    const auto stamp = static_cast<std::time_t>(now);
    std::tm day{};
    localtime_r(&stamp, &day);
    day.tm_mday += daysAhead;
    day.tm_hour = SimFunc::kReminderHour;
    day.tm_min = 0;
    day.tm_sec = 0;
    day.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&day));
}

}  // namespace

void SimFunc::setLocalNotification() {
    if (!common::DataManager::getInstance()->isNotificationEnable()) return;
    Ext::LocalNotification::cancel(kTodayId);
    Ext::LocalNotification::cancel(kTomorrowId);

    const int64_t now = CommFunc::getNowTime();
    const int64_t t1 = reminderTime(now, 0);
    engine::log("予定時間:%lld - 今の時間:%lld", static_cast<long long>(t1), static_cast<long long>(now));

    const int64_t d1 = t1 - now;
    if (d1 > 0) Ext::LocalNotification::show(kNotificationText, static_cast<int>(d1), kTodayId);
    engine::log("%lld 秒後に通知", static_cast<long long>(d1));

    const int64_t d2 = reminderTime(now, 1) - now;
    Ext::LocalNotification::show(kNotificationText, static_cast<int>(d2), kTomorrowId);
}
