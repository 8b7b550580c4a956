// The quest page of the under menu: one row per quest showing its first reward not yet taken, the
// state of that step (share, take the dia, all taken), and the button to the reward dialog.
#include <string>

#include "Dialog/QuestDialog.h"
#include "Dialog/ShareDialog.h"
#include "Layer/UnderMenu.h"
#include "common/Battle.h"
#include "common/BattleRules.h"
#include "common/CommFunc.h"
#include "common/DataManager.h"
#include "common/ResourcePaths.h"
#include "common/Sounds.h"
#include "engine/base/Log.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace {

// Builds a scrolling list from the battle's quest rules and keeps it in step with the saved
// progress. initQuest lays out the rows and names their labels, and setQuest later finds them by
// those names to write the current step's texts, caption and button state. For that reason
// setQuest does nothing until initQuest has built the list. A touch reaches onQuestGet, which
// reads the quest number from the button's tag and opens a dialog. Progress lives in DataManager,
// stored per quest key and condition value, so the page keeps no copy of its own.
constexpr const char* kShareKey = "snsShare";
constexpr int kShareQuestId = 1;
constexpr float kRowPitch = 100.0f;

struct RowTexts {
    std::string description;
    std::string reward;
};

// The condition value takes the place of %d in the description, and point becomes the reward text.
// With condition 50 and point 5, the description mentions 50 and the reward reads "×5".
RowTexts textsFor(const engine::ValueMap& quest, const engine::ValueMap& condition) {
    const std::string threshold = std::to_string(engine::valueAt(condition, "condition").asInt());
    return {common::CommFunc::fillFormat(engine::valueAt(quest, "description").asString(), "%d", threshold),
            "×" + std::to_string(engine::valueAt(condition, "point").asInt())};
}

// The texts of the first condition whose reward is still waiting; empty when none is.
RowTexts firstOpenTexts(const engine::ValueMap& quest) {
    // Conditions are tried in list order, so the first one not received decides the texts. The
    // condition's string form is part of the save lookup, which means that changing a condition
    // value in the rules also changes which saved entry is read.
    auto* data = common::DataManager::getInstance();
    const std::string key = engine::valueAt(quest, "key").asString();
    for (const engine::Value& value : engine::valueAt(quest, "conditions").asValueVector()) {
        const engine::ValueMap& condition = value.asValueMap();
        if (!data->isQuestItemReceived(key, engine::valueAt(condition, "condition").asString()))
            return textsFor(quest, condition);
    }
    return {};
}

}  // namespace

// Builds the rows without asking whether a step is cleared: the caption and the button's enabled
// state come from setQuest, so that has to run afterwards for the row to show its real state.
void UnderMenu::initQuest() {
    Battle* game = battle;
    if (!quest || !game) return;
    // A second activation builds the page afresh instead of stacking a second list.
    quest->removeAllChildren();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(resources::kMenusPlist);

    const int count = static_cast<int>(game->getRules().questInfos.size());
    float below = 0;
    engine::ScrollView* scrollView = addRowList(quest.get(), count, below);

    for (int i = 1; i <= count; ++i) {
        const engine::ValueMap row = game->getRules().getQuestInfo(i);
        const RowTexts texts = firstOpenTexts(row);
        // Rows count down from the top of the container, whose height addRowList sets to below +
        // 100 * (count + 1). With three quests and below at 0, row 1 has its top at 400, the
        // container's top edge, and row 3 at 200, leaving 0 to 100 as the spare row.
        const float y = below + kRowPitch * (count + 2 - i);
        const ListRow listRow = addListRow(
            scrollView, row, i, y, "quest-btn-", "onQuestGet",
            [this](engine::Ref* sender, engine::Button::TouchEventType type) { onQuestGet(sender, type); },
            texts.description);
        const engine::Size buttonSize = listRow.button->getContentSize();

        auto diaGetLabel = engine::Label::createWithBMFont(resources::kMainFont, "ダイヤを入手",
                                                           engine::TextHAlignment::Center);
        // setQuest looks this label up by name under the button, and getDiaLabel under diaBase;
        // renaming either here alone would leave its text at what is set now.
        diaGetLabel->setName("diaGetLabel");
        diaGetLabel->setAnchorPoint(engine::Vec2(0.5f, 1));
        diaGetLabel->setPosition(buttonSize.width / 2, buttonSize.height * 0.4f);
        diaGetLabel->setScale(0.45f);
        listRow.button->addChild(diaGetLabel);

        const engine::Size diaSize = listRow.diaBase->getContentSize();
        auto getDiaLabel = engine::Label::createWithBMFont(resources::kMainFont, texts.reward);
        getDiaLabel->setName("getDiaLabel");
        getDiaLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
        // Starts 20 to the right of the dia picture's centre and is anchored on its left edge, so
        // a longer number grows to the right.
        getDiaLabel->setPosition(diaSize.width / 2 + 20, diaSize.height / 2);
        getDiaLabel->setScale(0.6f);
        getDiaLabel->setAlignment(engine::TextHAlignment::Left, engine::TextVAlignment::Center);
        listRow.diaBase->addChild(getDiaLabel);
    }
}

// Refreshes the rows in place, so the list and its scroll position survive. Rows are matched by
// number, and one whose button is not found is skipped.
void UnderMenu::setQuest() {
    Battle* game = battle;
    engine::ScrollView* scrollView =
        quest ? quest->getChildByName<engine::ScrollView>("scrollView") : nullptr;
    if (!game || !scrollView) return;
    auto* data = common::DataManager::getInstance();
    const int count = static_cast<int>(game->getRules().questInfos.size());
    for (int i = 1; i <= count; ++i) {
        auto* button = scrollView->getChildByName<engine::Button>("quest-btn-" + std::to_string(i));
        if (!button) continue;
        auto* stateLabel = button->getChildByName<engine::Label>("diaGetLabel");
        // The caption is optional but the button is not: a missing label still leaves the enabled
        // state correct.
        auto setState = [&](const char* text, bool enabled) {
            if (stateLabel) stateLabel->setString(text);
            setBtnEnable(button, enabled);
        };

        const engine::ValueMap row = game->getRules().getQuestInfo(i);
        const std::string key = engine::valueAt(row, "key").asString();
        RowTexts texts;
        // A quest without conditions keeps its caption and button state as they were and gets
        // empty description and reward texts.
        if (common::CommFunc::mapKeyExists(row, "conditions")) {
            const engine::ValueVector& conditions = engine::valueAt(row, "conditions").asValueVector();
            for (size_t index = 0; index < conditions.size(); ++index) {
                const engine::ValueMap& condition = conditions[index].asValueMap();
                const std::string threshold = engine::valueAt(condition, "condition").asString();
                // Overwritten on each pass, so after the loop texts holds the step that broke out
                // or, with everything received, the last step. With steps 10, 20 and 30 and the
                // first one received, the second pass stops the loop and the row shows 20. A
                // finished quest thus still shows its final step, where firstOpenTexts would give
                // empty texts.
                texts = textsFor(row, condition);

                // The share quest opens again once its period since the last share has passed.
                // Both flags in one commit: a crash between them must not leave a reward to take again.
                if (key == kShareKey &&
                    common::CommFunc::getNowTime() - data->getSnsShareLastTime() >=
                        engine::valueAt(condition, "condition").asInt() &&
                    (data->isQuestItemReceived(key, threshold) || data->isQuestCleared(key, threshold))) {
                    // For the share quest the condition value is a waiting period in the units of
                    // getNowTime: with a period of 100 and the last share at 1000, it reopens from
                    // 1100 on. The reset has to come before the received test below, so that the
                    // same pass already offers sharing again.
                    common::DataManager::Transaction transaction;
                    data->setQuestItemReceived(key, threshold, false);
                    data->setQuestCleared(key, threshold, false);
                }

                if (!data->isQuestItemReceived(key, threshold)) {
                    engine::log("受け取ってない %s %s ", key.c_str(), threshold.c_str());
                    if (!data->isQuestCleared(key, threshold)) {
                        engine::log("クリアしてない");
                        // An uncleared share step keeps its button enabled because pressing it is
                        // how the player gets to the share dialog; other quests are cleared
                        // elsewhere, so their button waits disabled.
                        if (key == kShareKey)
                            setState("シェアする", true);
                        else
                            setState("ダイヤを入手", false);
                    } else {
                        setState("ダイヤを入手", true);
                    }
                    // Later steps stay out of sight until this one's reward is taken.
                    break;
                }
                engine::log("受け取り済 %s %s ", key.c_str(), threshold.c_str());
                // Reached only when no earlier step broke out of the loop, so at the last index
                // every reward of the quest has been received.
                if (index + 1 == conditions.size()) setState("ダイヤ入手済", false);
            }
        }

        if (auto* label = scrollView->getChildByName<engine::Label>("description-" + std::to_string(i)))
            label->setString(texts.description);
        if (engine::Node* diaBase = button->getChildByName("diaBase"))
            if (auto* label = diaBase->getChildByName<engine::Label>("getDiaLabel"))
                label->setString(texts.reward);
    }
}

// Acts when the touch ends on the button and ignores the other touch phases. The tag is the row
// number that addListRow set.
void UnderMenu::onQuestGet(engine::Ref* sender, engine::Button::TouchEventType type) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (type != engine::Button::TouchEventType::Ended || !node) return;
    common::Sounds::playEffect("button");
    const int id = node->getTag();
    engine::log("UnderMenu::onQuestGet id:%d", id);

    // The share quest is recognised here by its number but in setQuest by its key, so the quest
    // with key snsShare must stay number 1 in the rules. Otherwise the caption and the dialog that
    // opens would disagree.
    if (id == kShareQuestId) {
        Battle* game = battle;
        const engine::ValueMap row = game ? game->getRules().getQuestInfo(kShareQuestId) : engine::ValueMap();
        // Refers into the local row, which has to stay in scope while conditions is used. The
        // empty test below must come before front(), which is undefined on an empty vector.
        const engine::ValueVector& conditions = engine::valueAt(row, "conditions").asValueVector();
        const bool cleared = !conditions.empty() &&
                             common::DataManager::getInstance()->isQuestCleared(
                                 engine::valueAt(row, "key").asString(),
                                 engine::valueAt(conditions.front().asValueMap(), "condition").asString());
        // Until the share is cleared the button leads to sharing; once it is cleared, control
        // falls through to the reward dialog like the other quests.
        if (!cleared) {
            if (engine::RefPtr<ShareDialog> dialog = ShareDialogCreator::createLayer()) showDialog(*dialog);
            return;
        }
    }
    if (engine::RefPtr<QuestDialog> dialog = QuestDialogCreator::createLayer(id)) showDialog(*dialog);
}
