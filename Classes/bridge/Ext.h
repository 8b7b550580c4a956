// The game's calls into its host: local notifications, analytics, opening a URL, sharing and the
// save as a file, each a static method of the host activity class. A host without the method makes the call a
// no-op.
#pragma once

namespace Ext {

namespace LocalNotification {
// Shows text seconds from now as local notification id, replacing one of the same id.
void show(const char* text, int seconds, int id);
void cancel(int id);
}  // namespace LocalNotification

namespace GoogleAnalytics {
void trackView(const char* name);
// value is accepted for the callers' sake but the host's event has no value.
void trackEvent(const char* category, const char* action, const char* label, int value);
}  // namespace GoogleAnalytics

namespace OpenUrl {
void show(const char* url);
}  // namespace OpenUrl

namespace SnsShare {
// With a picture: the host's share screen of the app named by its package.
void showTweetDialog(const char* text, const char* imagePath);
void showFbDialog(const char* text, const char* imagePath);
void showLineDialog(const char* text, const char* imagePath);
// Text only.
void showFbDialog(const char* text);
void showLineDialog(const char* text);
}  // namespace SnsShare

namespace SaveTransfer {
// Whether the host hands the save to the player as a file and takes one back (the browser's page).
bool isAvailable();
// Whether the host may clear the save on its own (a browser that would not promise to keep it).
bool mayBeCleared();
// The save as a file of the export format; a chosen file imported (the host asks which).
void exportSave();
void importSave();
}  // namespace SaveTransfer

}  // namespace Ext
