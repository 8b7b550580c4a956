// The page asks for the permission on the player's first touch (a browser asks only on a gesture);
// the timers are the page's own, so they run while the game's frames are stopped in the background.
#include "WebNotifications.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, mt_notification_show, (const char* text, int seconds, int id), {
    const body = UTF8ToString(text);
    Module.mtReminders = Module.mtReminders || {};
    clearTimeout(Module.mtReminders[id]);
    const granted = typeof Notification !== "undefined" && Notification.permission === "granted";
    if (!granted) {
        console.log("notification " + id + " not scheduled: the page may not show notifications");
        return;
    }
    Module.mtReminders[id] = setTimeout(() => {
        delete Module.mtReminders[id];
        new Notification(document.title, {body, tag: "miketroopers-" + id, icon: "icon.png"});
    }, Math.max(0, seconds) * 1000);
});

EM_JS(void, mt_notification_cancel, (int id), {
    if (!Module.mtReminders) return;
    clearTimeout(Module.mtReminders[id]);
    delete Module.mtReminders[id];
});
// clang-format on

void WebNotifications::show(const std::string& text, int seconds, int id) {
    mt_notification_show(text.c_str(), seconds, id);
}

void WebNotifications::cancel(int id) {
    mt_notification_cancel(id);
}
