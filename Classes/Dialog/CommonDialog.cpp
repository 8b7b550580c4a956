// The message dialog and the tutorial steps that the close of each tutorial message starts.
#include "Dialog/CommonDialog.h"

#include <utility>

#include "Layer/UnderMenu.h"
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

bool CommonDialog::init() {
    if (!ModalLayer::init()) return false;
    // The result is not checked, so a picture that fails to load does not stop the dialog from
    // being made.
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

// Reads the text file on each call and looks the key up. For a text "Need %s more" and the
// argument "5" the result is "Need 5 more"; with an empty argument the "%s" stays in the text.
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
    // textKey and textArgument are read here, so they must be set before the dialog enters; later
    // changes do not reach the label.
    if (messageLabel) messageLabel->setString(messageFor(textKey, textArgument));
}

void CommonDialog::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
    styleMessage(messageLabel.get());
}

void CommonDialog::onClose(Ref*) {
    if (!ready) return;
    common::Sounds::playEffect("cancel");
    hide();
}

// The tutorial step runs before afterClose, so a callback finds any follow-up message already
// requested.
void CommonDialog::onExit() {
    if (canRunLeavingSteps()) {
        runTutorialStep();
        // The member is emptied before the call, so the callback cannot run twice, even if it
        // leads back here.
        if (afterClose) std::exchange(afterClose, nullptr)();
    }
    ModalLayer::onExit();
}

// Chooses the next step by textKey alone. Messages 1 and 3 lead straight to 2 and 4; the other
// listed keys change the battle or its menu. A key with no step, such as "tutorial_2", does
// nothing.
void CommonDialog::runTutorialStep() {
    Battle* battle = getBattle();
    if (battle && textKey == "tutorial_1") {
        CommonDialogCreator::show(*battle, "tutorial_2");
        return;
    }
    if (battle && textKey == "tutorial_3") {
        CommonDialogCreator::show(*battle, "tutorial_4");
        return;
    }
    // Separates two cases without a battle: an ordinary message ends silently, while a skipped
    // tutorial step is logged. A new key that needs the battle must be added here as well as to
    // the branches below.
    bool needsBattle = textKey == "tutorial_4" || textKey == "tutorial_5" || textKey == "tutorial_6" ||
                       textKey == "tutorial_8" || textKey == "tutorial_9";
    if (!needsBattle) return;
    if (!battle) {
        log("CommonDialog: \"%s\" closed away from the battle; its tutorial step is skipped",
            textKey.c_str());
        return;
    }
    UnderMenu* under = battle->getUnderMenu();

    if (textKey == "tutorial_4") {
        log("矢印を表示する");
        // Makes the button visible before the arrow points at it.
        if (under) under->setMenuBtnVisible(1, true);
        if (under) under->showTutorialArrow(under->getTutorialArrowStrength());
    } else if (textKey == "tutorial_5") {
        battle->showBossAlert(0);
    } else if (textKey == "tutorial_6") {
        log("ショップの上に矢印を表示する");
        if (under) under->setMenuBtnVisible(2, true);
        if (under) under->showTutorialArrow(under->getTutorialArrowShop());
    } else if (textKey == "tutorial_8") {
        battle->showBossAlert(0);
        // The boss alert above does not need the menu; everything after this line does.
        if (!under) return;
        if (Node* skills = under->getSkillCharacters()) {
            if (Node* heroSkill = skills->getChildByTag(1)) heroSkill->setVisible(true);
        }
        // The lower panel closes at once so the hero's skill button is in sight.
        if (Node* base = under->getUnderLayerBase()) {
            // The tag changes together with the position, and setMenuImage follows once both
            // describe the closed panel. Only the height moves; x is kept.
            base->setTag(0);
            base->setPosition(base->getPositionX(), UnderMenu::kClosedY);
        }
        under->setMenuImage();
        log("スキルの上に矢印が出る");
        under->showTutorialArrow(under->getTutorialArrowSkill());
    } else if (textKey == "tutorial_9") {
        if (under) {
            if (Node* menus = under->getMenus()) {
                for (auto& tab : menus->getChildren()) tab->setVisible(true);
            }
            // Every tab is open to the player now: nothing is left to point at.
            under->showTutorialArrow(nullptr);
        }
        // Outside the menu check, so the coins and the closing conversation come even when there
        // is no menu.
        battle->addCoin(20);
        battle->openConversation("tutorial_after", ConversationPurpose::TutorialAfter);
    }
}

RefPtr<CommonDialog> CommonDialogCreator::createLayer(std::string key) {
    // The empty argument means that a "%s" in the text is not replaced.
    return createLayer(std::move(key), "");
}

RefPtr<CommonDialog> CommonDialogCreator::createLayer(std::string key, std::string argument) {
    RefPtr<CommonDialog> dialog =
        common::readSceneFile<CommonDialog>("CommonDialog", "ccbi/CommonDialog.ccbi");
    if (!dialog) return nullptr;
    // Set after loading, because the scene file reader creates the dialog without knowing the key.
    dialog->textKey = std::move(key);
    dialog->textArgument = std::move(argument);
    return dialog;
}

// A dialog that cannot be made is only logged, so the caller gets no sign of it and goes on.
void CommonDialogCreator::show(Battle& battle, const std::string& key, const std::string& argument) {
    RefPtr<CommonDialog> dialog = createLayer(key, argument);
    if (!dialog) {
        log("CommonDialog: the dialog \"%s\" could not be made", key.c_str());
        return;
    }
    dialog->show(battle);
}
