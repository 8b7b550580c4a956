// Both reminders are cancelled first, so leaving twice never leaves a stale one behind.
#include "SimFunc.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "bridge/Ext.h"
#include "common/CommFunc.h"
#include "common/DataManager.h"
#include "engine/base/Log.h"

using common::CommFunc;

void SimFunc::setLocalNotification() {
    if (!common::DataManager::getInstance()->isNotificationEnable()) return;
    Ext::LocalNotification::cancel(kTodayId);
    Ext::LocalNotification::cancel(kTomorrowId);

    const std::string today = CommFunc::getNowTimeYMD("%d-%d-%d").asString();
    char todayAtNine[64];
    std::snprintf(todayAtNine, sizeof todayAtNine, "%s 21:00:00", today.c_str());
    const int64_t t1 = CommFunc::getTime(todayAtNine);
    const int64_t now = CommFunc::getNowTime();
    engine::log("予定時間:%lld - 今の時間:%lld", static_cast<long long>(t1), static_cast<long long>(now));

    const int64_t d1 = t1 - now;
    if (d1 > 0) Ext::LocalNotification::show(kNotificationText, static_cast<int>(d1), kTodayId);
    engine::log("%lld 秒後に通知", static_cast<long long>(d1));

    const int yyyymmdd = CommFunc::getNowTimeYMD("%04d%02d%02d").asInt();
    const int64_t d2 = CommFunc::getNextDay(yyyymmdd) - now + kReminderSecondsOfDay;
    Ext::LocalNotification::show(kNotificationText, static_cast<int>(d2), kTomorrowId);
}
