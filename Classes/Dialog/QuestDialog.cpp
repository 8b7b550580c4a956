// The quest reward: the step is chosen when the dialog opens, and yes pays it only while its
// flags still say it is cleared and not yet received, so no reward is paid twice.
#include "Dialog/QuestDialog.h"

#include "common/Battle.h"
#include "common/BattleRules.h"
#include "common/DataManager.h"
#include "common/PointManager.h"
#include "common/Sounds.h"
#include "engine/base/Log.h"

using namespace engine;

RefPtr<QuestDialog> QuestDialog::create() {
    RefPtr<QuestDialog> dialog = makeRef<QuestDialog>();
    return dialog->init() ? dialog : nullptr;
}

std::vector<common::SceneMember> QuestDialog::sceneMembers() {
    return {{"yesBtn", &yesBtn}, {"questLabel", &questLabel}, {"label1", &label1}};
}

// Ties the names used in the scene file to the handlers; any other name gets an empty callback.
SceneCallback QuestDialog::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "onYes") return [this](Ref* sender) { onYes(sender); };
    if (name == "onNo") return [this](Ref* sender) { onNo(sender); };
    return {};
}

// Picks the step to pay each time the dialog enters, from the questId the creator has set. Without
// a battle there are no rules to ask, so questInfo and conditionInfo stay empty and yes only
// closes the dialog.
void QuestDialog::onEnter() {
    ModalLayer::onEnter();
    log("クエストId: %d", questId);
    questInfo = getBattle() ? getBattle()->getRules().getQuestInfo(questId) : ValueMap();

    auto* data = common::DataManager::getInstance();
    const std::string key = engine::valueAt(questInfo, "key").asString();
    conditionInfo.clear();
    // The first step in list order that is cleared but not received wins. With step 1 received and
    // steps 2 and 3 cleared, step 2 is offered now and step 3 waits for a later opening.
    for (const Value& value : engine::valueAt(questInfo, "conditions").asValueVector()) {
        const ValueMap& condition = value.asValueMap();
        const std::string threshold = engine::valueAt(condition, "condition").asString();
        if (!data->isQuestItemReceived(key, threshold) && data->isQuestCleared(key, threshold)) {
            conditionInfo = condition;
            break;
        }
    }

    if (questLabel) questLabel->setColor(Color3B::BLACK);
    if (label1) {
        label1->setColor(Color3B::BLACK);
        // With no step to pay, the label keeps the text it already had.
        if (!conditionInfo.empty())
            label1->setString("×" + std::to_string(engine::valueAt(conditionInfo, "point").asInt()));
    }
}

void QuestDialog::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
    if (questLabel) questLabel->setScale(0.7f);
    if (label1) label1->setScale(0.75f);
}

// Pays the step chosen in onEnter, if there is one, and closes in every case. The point amount is
// read from conditionInfo, so that map may be cleared only after the payment.
void QuestDialog::onYes(Ref*) {
    common::Sounds::playEffect("enter");
    if (!conditionInfo.empty()) {
        auto* data = common::DataManager::getInstance();
        const std::string key = engine::valueAt(questInfo, "key").asString();
        const std::string threshold = engine::valueAt(conditionInfo, "condition").asString();
        // Checked again at the moment of paying: a second yes finds the step received.
        if (data->isQuestCleared(key, threshold) && !data->isQuestItemReceived(key, threshold)) {
            // One write: the dia and the received flag are saved together or not at all.
            common::DataManager::Transaction transaction;
            common::PointManager::setAddPoint(engine::valueAt(conditionInfo, "point").asInt());
            data->setQuestItemReceived(key, threshold, true);
        }
        // An emptied step makes a further yes skip the whole block.
        conditionInfo.clear();
        if (Battle* battle = getBattle()) {
            // Runs even when the check above refused to pay, so the quest page and the dia count
            // are redrawn from the current data either way.
            battle->refreshPage(MenuPage::Quest);
            battle->refreshDia();
        }
    }
    hide();
}

void QuestDialog::onNo(Ref*) {
    common::Sounds::playEffect("cancel");
    hide();
}

RefPtr<QuestDialog> QuestDialogCreator::createLayer(int questId) {
    RefPtr<QuestDialog> dialog =
        common::readSceneFile<QuestDialog>(QuestDialog::kName, "ccbi/QuestDialog.ccbi");
    if (!dialog) {
        log("QuestDialog: the dialog could not be made from ccbi/QuestDialog.ccbi");
        return nullptr;
    }
    // Has to be set before the dialog is shown, since onEnter looks the quest up by it.
    dialog->questId = questId;
    return dialog;
}
