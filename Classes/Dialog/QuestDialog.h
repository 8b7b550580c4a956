// The quest reward dialog: the dia of the quest's first cleared step whose reward is waiting; yes
// pays them once and marks the step received. Opened on the battle's overlay by the quest page.
#pragma once

#include <string>

#include "Dialog/ModalLayer.h"
#include "common/SceneFileOwner.h"
#include "engine/base/Value.h"
#include "engine/scene/Label.h"
#include "engine/ui/ControlButton.h"

class QuestDialog : public ModalLayer, public common::SceneFileOwner {
public:
    static constexpr const char* kName = "QuestDialog";

    static engine::RefPtr<QuestDialog> create();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    bool onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;
    void onNodeLoaded(engine::Node* node) override;
    bool onTouchBegan(engine::Touch* touch) override { return true; }

    void onYes(engine::Ref* sender);
    void onNo(engine::Ref* sender);

    engine::ControlButton* getYesBtn() const { return yesBtn.get(); }
    engine::Label* getQuestLabel() const { return questLabel.get(); }
    engine::Label* getLabel1() const { return label1.get(); }

    int questId = 0;
    engine::ValueMap questInfo;
    // The step whose reward yes pays; empty when none is waiting.
    engine::ValueMap conditionInfo;

private:
    engine::RefPtr<engine::ControlButton> yesBtn;
    engine::RefPtr<engine::Label> questLabel;
    engine::RefPtr<engine::Label> label1;
};

class QuestDialogCreator {
public:
    // The dialog for the quest from "ccbi/QuestDialog.ccbi", not yet shown; null (logged) when the
    // file is broken.
    static engine::RefPtr<QuestDialog> createLayer(int questId);
};
