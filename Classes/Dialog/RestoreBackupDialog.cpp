// The backup offer: its message names the backup's day, and the answer is given once.
#include "Dialog/RestoreBackupDialog.h"

#include <utility>

#include "Dialog/CommonDialog.h"
#include "common/Sounds.h"

using namespace engine;

// Asks a yes-or-no question about a backup and passes the answer to a callback. createLayer stores
// the day and the callback, entering the scene fills in the message, and both buttons end in
// answer, which calls back once and closes.
RefPtr<RestoreBackupDialog> RestoreBackupDialog::create() {
    RefPtr<RestoreBackupDialog> dialog = makeRef<RestoreBackupDialog>();
    return dialog->init() ? dialog : nullptr;
}

RefPtr<RestoreBackupDialog> RestoreBackupDialog::createLayer(const std::string& backupDay,
                                                             std::function<void(bool)> onAnswer) {
    RefPtr<RestoreBackupDialog> dialog =
        common::readSceneFile<RestoreBackupDialog>("RestoreBackupDialog", kSceneFile);
    // On failure the callback is never called, so the caller has to handle null itself.
    if (!dialog) return nullptr;
    dialog->backupDay = backupDay;
    dialog->onAnswer = std::move(onAnswer);
    return dialog;
}

std::vector<common::SceneMember> RestoreBackupDialog::sceneMembers() {
    return {{"messageLabel", &messageLabel}};
}

SceneCallback RestoreBackupDialog::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "onYes") return [this](Ref* sender) { onYes(sender); };
    if (name == "onNo") return [this](Ref* sender) { onNo(sender); };
    return {};
}

void RestoreBackupDialog::onEnter() {
    ModalLayer::onEnter();
    // Built on entering, when createLayer has already stored backupDay.
    if (messageLabel) messageLabel->setString(CommonDialog::messageFor(kTextKey, backupDay));
}

void RestoreBackupDialog::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
    styleMessage(messageLabel.get());
}

void RestoreBackupDialog::onYes(Ref*) {
    if (!ready) return;
    common::Sounds::playEffect("enter");
    answer(true);
}

void RestoreBackupDialog::onNo(Ref*) {
    if (!ready) return;
    common::Sounds::playEffect("cancel");
    answer(false);
}

void RestoreBackupDialog::answer(bool restore) {
    // A second tap before the dialog has gone answers nothing.
    if (!onAnswer) return;
    // The callback is taken out of the member before it runs, so a tap arriving during the call
    // finds it empty: after yes, a following no stops at the check above. That check also skips
    // hide, so createLayer needs a callable onAnswer.
    std::exchange(onAnswer, nullptr)(restore);
    // The dialog is still used after the callback returns, so the callback must not destroy it.
    hide();
}
