// A strengthening paid with dia: the dialog asks, and its yes pays and hands over to the strengthening page.
#include "Dialog/DiaUseAskDialog.h"

#include "Dialog/CommonDialog.h"
#include "common/Battle.h"
#include "common/CommFunc.h"
#include "common/DataManager.h"
#include "common/PointManager.h"
#include "common/Sounds.h"
#include "engine/base/FileUtils.h"

using namespace engine;

std::vector<common::SceneMember> DiaUseAskDialog::sceneMembers() {
    return {{"yesBtn", &yesBtn}, {"askLabel", &askLabel}, {"diaLabel", &diaLabel}};
}

SceneCallback DiaUseAskDialog::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "onYes") return [this](Ref* sender) { onYes(sender); };
    if (name == "onNo") return [this](Ref* sender) { onNo(sender); };
    return {};
}

void DiaUseAskDialog::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
    if (askLabel) {
        const ValueMap texts = FileUtils::getInstance()->getValueMapFromFile(CommonDialog::kTextFile);
        auto found = texts.find(textKey_);
        const std::string text = found == texts.end() ? CommonDialog::kMissingText : found->second.asString();
        // The text is data, never a format: only its number placeholder takes the price.
        askLabel->setString(common::CommFunc::fillFormat(text, "%d", std::to_string(price_)));
        askLabel->setScale(0.625f);
        askLabel->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
        askLabel->setColor(Color3B::BLACK);
    }
    if (diaLabel) {
        diaLabel->setString(std::to_string(common::PointManager::getPointCount()));
        diaLabel->setScale(0.5f);
        diaLabel->setColor(Color3B::WHITE);
    }
}

void DiaUseAskDialog::onYes(Ref*) {
    if (!ready) return;
    common::Sounds::playEffect("enter");
    Battle* battle = getBattle();
    {
        // The dia and what they buy are saved together or not at all.
        common::DataManager::Transaction transaction;
        if (!common::PointManager::setUsePoint(price_)) {
            if (battle) CommonDialogCreator::show(*battle, "dia_shortage");
            hide();
            return;
        }
        if (battle) {
            battle->refreshDia();
            battle->strengthenWithDia(charaId);
        }
    }
    hide();
}

void DiaUseAskDialog::onNo(Ref*) {
    if (!ready) return;
    common::Sounds::playEffect("cancel");
    hide();
}
