// The share dialog and the share text that the character detail dialog sends too.
#include "Dialog/ShareDialog.h"

#include "bridge/AdTarn.h"
#include "bridge/Ext.h"
#include "bridge/Settings.h"
#include "common/Battle.h"
#include "common/DataManager.h"
#include "engine/base/Log.h"

using namespace engine;

// Builds the share text, hands it to the host's Twitter, Facebook or LINE dialog, and books the
// share. Entering the dialog fills shareText, which the three share handlers pass on before they
// all end in afterShare. Cancel closes without booking anything. No handler acts until ready is
// set.
RefPtr<ShareDialog> ShareDialog::create() {
    RefPtr<ShareDialog> dialog = makeRef<ShareDialog>();
    return dialog->init() ? dialog : nullptr;
}

bool ShareDialog::init() {
    return ModalLayer::init();
}

std::vector<common::SceneMember> ShareDialog::sceneMembers() {
    return {{"shareLabel", &shareLabel}};
}

// The callbacks hold a bare this, so they must not outlive the dialog. A name not listed here gets
// an empty callback.
SceneCallback ShareDialog::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "onTwitter") return [this](Ref* sender) { onTwitter(sender); };
    if (name == "onFacebook") return [this](Ref* sender) { onFacebook(sender); };
    if (name == "onLine") return [this](Ref* sender) { onLine(sender); };
    if (name == "onCancel") return [this](Ref* sender) { onCancel(sender); };
    return {};
}

std::string ShareDialog::buildShareText() {
    // Put together here, not through a format: the links are settings and may hold a '%'.
    const bridge::Settings& settings = bridge::Settings::getInstance();
    std::string text = "ミケトルーパーズvsギアノイド\n";
    // While this flag is false the text has just two lines, the title and the Android link.
    if (AdTarn::isIosRelease) text += "【iOS】 " + settings.shareLinkIos + " \n";
    text += "【Android】 " + settings.shareLinkAndroid;
    return text;
}

void ShareDialog::onEnter() {
    ModalLayer::onEnter();
    shareText = buildShareText();
}

void ShareDialog::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
    styleMessage(shareLabel.get());
}

void ShareDialog::onTwitter(Ref*) {
    if (!ready) return;
    Ext::SnsShare::showTweetDialog(shareText.c_str(), kTweetImagePath);
    afterShare();
}

void ShareDialog::onFacebook(Ref*) {
    if (!ready) return;
    log("フェイスブックのシェア。リンクのみ");
    Ext::SnsShare::showFbDialog(shareText.c_str());
    afterShare();
}

void ShareDialog::onLine(Ref*) {
    if (!ready) return;
    Ext::SnsShare::showLineDialog(shareText.c_str());
    afterShare();
}

void ShareDialog::onCancel(Ref*) {
    if (!ready) return;
    hide();
}

void ShareDialog::afterShare() {
    // The time is stored before the quests are checked, so that the check can already count this
    // share. No result of the share is waited for.
    common::DataManager::getInstance()->setSnsShareLastTime();
    // Without a battle the share time is still stored and the dialog still closes; the quest page
    // is redrawn only when the check reports a cleared quest.
    if (Battle* battle = getBattle(); battle && battle->checkClearQuest()) {
        battle->refreshPage(MenuPage::Quest);
    }
    hide();
}

RefPtr<ShareDialog> ShareDialogCreator::createLayer() {
    return common::readSceneFile<ShareDialog>("ShareDialog", "ccbi/ShareDialog.ccbi");
}
