// The review dialog: the store page, the dia for agreeing and its message, and the flag that ends
// the requests.
#include "Dialog/ReviewDialog.h"

#include "bridge/Ext.h"
#include "bridge/Settings.h"
#include "common/Battle.h"
#include "common/DataManager.h"
#include "common/PointManager.h"
#include "common/Sounds.h"

using namespace engine;

// Asks the player for a review and rewards agreement. Yes opens the store link, adds the dia,
// updates the battle if there is one, stores the flag and closes; no only closes. The flag is
// written here but not read, so whoever opens the dialog has to check it first.
RefPtr<ReviewDialog> ReviewDialog::create() {
    RefPtr<ReviewDialog> dialog = makeRef<ReviewDialog>();
    return dialog->init() ? dialog : nullptr;
}

bool ReviewDialog::init() {
    return ModalLayer::init();
}

std::vector<common::SceneMember> ReviewDialog::sceneMembers() {
    return {{"titleLabel", &titleLabel}, {"messageLabel", &messageLabel}};
}

SceneCallback ReviewDialog::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "onYes") return [this](Ref* sender) { onYes(sender); };
    if (name == "onNo") return [this](Ref* sender) { onNo(sender); };
    return {};
}

void ReviewDialog::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
    if (titleLabel) titleLabel->setScale(0.8f);
    if (messageLabel) messageLabel->setScale(0.625f);
    // The two labels differ only in scale, which is set above; either may be null if the scene
    // file didn't bind it.
    for (Label* label : {titleLabel.get(), messageLabel.get()}) {
        if (!label) continue;
        label->setColor(Color3B::BLACK);
        label->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    }
}

void ReviewDialog::onYes(Ref*) {
    common::Sounds::playEffect("enter");
    Ext::OpenUrl::show(bridge::Settings::getInstance().shareLinkAndroid.c_str());
    common::PointManager::setAddPoint(1);
    // The dia is added before this, so the refresh comes after the balance has changed. Without a
    // battle only the display and the message are skipped: the dia and the flag are still stored.
    if (Battle* battle = getBattle()) {
        battle->refreshDia();
        battle->showDiaReceivedMessage(kDiaMessageDelay);
    }
    common::DataManager::getInstance()->writeBool(kReviewedKey, true);
    hide();
}

// Writes nothing, so the flag keeps its value and declining doesn't end the requests.
void ReviewDialog::onNo(Ref*) {
    common::Sounds::playEffect("cancel");
    hide();
}

RefPtr<ReviewDialog> ReviewDialogCreator::createLayer() {
    return common::readSceneFile<ReviewDialog>("ReviewDialog", "ccbi/ReviewDialog.ccbi");
}
