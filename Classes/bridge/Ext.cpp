// The wrappers over the host registry. Method names and JNI signatures are the host's contract.
#include "bridge/Ext.h"

#include <string>

#include "bridge/Settings.h"
#include "engine/host/StaticMethodHost.h"

namespace Ext {

namespace {

// Pictures for Twitter, Facebook and LINE all go through this one host method; only the third
// string, the target app's package, tells them apart.
constexpr const char* kSnsPost = "snsPost";
constexpr const char* kSnsPostSignature = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
// Text-only shares take two strings, and their second one carries no "com." prefix, unlike the
// packages given to snsPost.
constexpr const char* kShareDialog = "showShareDialogJava";
constexpr const char* kShareDialogSignature = "(Ljava/lang/String;Ljava/lang/String;)V";

// A null text from a caller crosses as an empty one rather than crashing the conversion.
std::string text(const char* value) {
    return value ? value : "";
}

// The class path is read from the settings on each call, so a later load() or merge() applies from
// the next call on. The arguments must match the signature in number, order and type: the
// signature is plain text, so the compiler can't catch a mismatch.
void callHost(const char* name, const char* signature, engine::HostArgs args) {
    engine::StaticMethodHost::current().callVoid(bridge::Settings::getInstance().hostClassPath, name,
                                                 signature, args);
}

// "()Z" is a method without arguments that returns a Java boolean, so only such host methods can
// be asked through here.
bool askHost(const char* name) {
    return engine::StaticMethodHost::current().callBool(bridge::Settings::getInstance().hostClassPath, name,
                                                        "()Z");
}

}  // namespace

void LocalNotification::show(const char* message, int seconds, int id) {
    // The two int32_t values stand for the two I's of the signature, seconds first and then the
    // id.
    callHost("showLocalNotification", "(Ljava/lang/String;II)V",
             {text(message), int32_t{seconds}, int32_t{id}});
}

void LocalNotification::cancel(int id) {
    callHost("cancelLocalNotification", "(I)V", {int32_t{id}});
}

void GoogleAnalytics::trackView(const char* name) {
    callHost("trackView", "(Ljava/lang/String;)V", {text(name)});
}

// The last parameter stays unnamed because it is dropped here: the signature has room for the
// three texts only.
void GoogleAnalytics::trackEvent(const char* category, const char* action, const char* label, int) {
    callHost("trackEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {text(category), text(action), text(label)});
}

void OpenUrl::show(const char* url) {
    callHost("showOpenUrl", "(Ljava/lang/String;)V", {text(url)});
}

void SnsShare::showTweetDialog(const char* message, const char* imagePath) {
    callHost(kSnsPost, kSnsPostSignature, {text(message), text(imagePath), std::string("com.twitter")});
}

void SnsShare::showFbDialog(const char* message, const char* imagePath) {
    callHost(kSnsPost, kSnsPostSignature,
             {text(message), text(imagePath), std::string("com.facebook.katana")});
}

void SnsShare::showLineDialog(const char* message, const char* imagePath) {
    callHost(kSnsPost, kSnsPostSignature, {text(message), text(imagePath), std::string("line.android")});
}

// The overload is chosen by the number of arguments: leaving out the picture path leads to the
// share dialog, not to snsPost.
void SnsShare::showFbDialog(const char* message) {
    callHost(kShareDialog, kShareDialogSignature, {text(message), std::string("facebook.katana")});
}

void SnsShare::showLineDialog(const char* message) {
    callHost(kShareDialog, kShareDialogSignature, {text(message), std::string("line.android")});
}

bool SaveTransfer::isAvailable() {
    return askHost("canTransferSave");
}

bool SaveTransfer::mayBeCleared() {
    return askHost("saveMayBeCleared");
}

void SaveTransfer::exportSave() {
    callHost("exportSave", "()V", {});
}

void SaveTransfer::importSave() {
    callHost("importSave", "()V", {});
}

}  // namespace Ext
