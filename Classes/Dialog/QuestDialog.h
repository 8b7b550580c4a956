// The quest reward dialog: the dia of the quest's first cleared step whose reward is waiting; yes
// pays them once and marks the step received. Opened on the battle's overlay by the quest page.
#pragma once

#include <string>

#include "Dialog/SceneFileDialog.h"
#include "engine/base/Value.h"
#include "engine/scene/Label.h"
#include "engine/ui/ControlButton.h"

class QuestDialog : public SceneFileDialog {
public:
    QuestDialog() : SceneFileDialog("QuestDialog") {}
    static constexpr const char* kName = "QuestDialog";

    static engine::RefPtr<QuestDialog> create();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;

    void onYes(engine::Ref* sender);
    void onNo(engine::Ref* sender);

    engine::ControlButton* getYesBtn() const { return yesBtn.get(); }
    engine::Label* getQuestLabel() const { return questLabel.get(); }
    engine::Label* getLabel1() const { return label1.get(); }

    int questId = 0;
    engine::ValueMap questInfo;
    // The step whose reward yes pays; empty when none is waiting.
    engine::ValueMap conditionInfo;

protected:
    std::vector<common::SceneMember> sceneMembers() override;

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
