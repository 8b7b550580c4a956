// The dialog after a boss has been beaten: the hero in the light, one dia for the win, and on the
// first stage of a new chapter that chapter's opening story.
#pragma once

#include <string>

#include "Dialog/SceneFileDialog.h"
#include "engine/scene/Label.h"

class BossSuccessDialog : public SceneFileDialog {
public:
    BossSuccessDialog() : SceneFileDialog("BossSuccessDialog") {}
    static engine::RefPtr<BossSuccessDialog> create();
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;

    void onNext(engine::Ref* sender);
    void hide() override;

    engine::Node* getBaseDialog() const { return baseDialog.get(); }
    engine::Label* getNextLabel() const { return nextLabel.get(); }

protected:
    std::vector<common::SceneMember> sceneMembers() override;

private:
    engine::RefPtr<engine::Node> baseDialog;
    engine::RefPtr<engine::Label> nextLabel;
    bool closed = false;
};

class BossSuccessDialogCreator {
public:
    static engine::RefPtr<BossSuccessDialog> createLayer();
};
