// The message dialog and the tutorial steps that the close of each tutorial message starts.
#include "Dialog/CommonDialog.h"

#include <utility>

#include "common/Battle.h"
#include "common/CommFunc.h"
#include "common/Sounds.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/gfx/TextureCache.h"
#include "engine/ui/Menu.h"

using namespace engine;

RefPtr<CommonDialog> CommonDialog::create() {
    RefPtr<CommonDialog> dialog = makeRef<CommonDialog>();
    return dialog->init() ? dialog : nullptr;
}

// The message is not set here: the creator fills textKey only after the scene file has been read,
// so the text waits for onEnter.
bool CommonDialog::init() {
    if (!ModalLayer::init()) return false;
    TextureCache::getInstance()->addImage("ccbResources/text_dialog.png");
    return true;
}

std::vector<common::SceneMember> CommonDialog::sceneMembers() {
    return {{"messageLabel", &messageLabel}};
}

SceneCallback CommonDialog::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "onClose") return [this](Ref* sender) { onClose(sender); };
    return {};
}

// Reads the text file anew on each call. An unknown key is logged and gives kMissingText without
// touching the argument; an empty argument leaves any "%s" in the text as it stands.
std::string CommonDialog::messageFor(const std::string& key, const std::string& argument) {
    ValueMap texts = FileUtils::getInstance()->getValueMapFromFile(kTextFile);
    auto found = texts.find(key);
    if (found == texts.end()) {
        log("CommonDialog: no text \"%s\" in %s", key.c_str(), kTextFile);
        return kMissingText;
    }
    std::string message = found->second.asString();
    // The text is data, never a format: only its "%s" takes the argument.
    if (!argument.empty()) message = common::CommFunc::fillFormat(message, "%s", argument);
    return message;
}

void CommonDialog::onEnter() {
    ModalLayer::onEnter();
    if (messageLabel) messageLabel->setString(messageFor(textKey, textArgument));
}

void CommonDialog::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
    styleMessage(messageLabel.get());
}

void CommonDialog::onClose(Ref*) {
    // ready turns true only when the opening animation has run its 0.7 seconds, so an earlier tap
    // neither sounds nor closes.
    if (!ready) return;
    common::Sounds::playEffect("cancel");
    hide();
}

void CommonDialog::onExit() {
    // Must come before ModalLayer::onExit, which gives up the dialog's hold and cover on the
    // battle. When the battle is being torn down, neither the tutorial step nor afterClose runs.
    if (canRunLeavingSteps()) {
        runTutorialStep();
        // The member is emptied before the call, so the step runs at most once even if it leads
        // back here.
        if (afterClose) std::exchange(afterClose, nullptr)();
    }
    ModalLayer::onExit();
}

void CommonDialog::runTutorialStep() {
    // rfind from position 0 is a prefix test: "tutorial_6" goes on to the battle, "dia_shortage"
    // stops here.
    if (textKey.rfind("tutorial_", 0) != 0) return;
    if (Battle* battle = getBattle()) {
        battle->followTutorial(textKey);
    } else {
        log("CommonDialog: \"%s\" closed away from the battle; its tutorial step is skipped",
            textKey.c_str());
    }
}

RefPtr<CommonDialog> CommonDialogCreator::createLayer(std::string key) {
    return createLayer(std::move(key), "");
}

RefPtr<CommonDialog> CommonDialogCreator::createLayer(std::string key, std::string argument) {
    RefPtr<CommonDialog> dialog =
        common::readSceneFile<CommonDialog>("CommonDialog", "ccbi/CommonDialog.ccbi");
    if (!dialog) return nullptr;
    dialog->textKey = std::move(key);
    dialog->textArgument = std::move(argument);
    return dialog;
}

// The overlay takes the dialog over in show(). If show() refuses, the local reference is the last
// one and the dialog goes with it.
void CommonDialogCreator::show(Battle& battle, const std::string& key, const std::string& argument) {
    RefPtr<CommonDialog> dialog = createLayer(key, argument);
    if (!dialog) {
        log("CommonDialog: the dialog \"%s\" could not be made", key.c_str());
        return;
    }
    dialog->show(battle);
}
