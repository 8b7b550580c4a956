// The dialog after a boss has been beaten: the hero in the light, one dia for the win, and on the
// first stage of a new chapter that chapter's opening story.
#pragma once

#include <string>

#include "Dialog/ModalLayer.h"
#include "common/SceneFileOwner.h"
#include "engine/scene/Label.h"

class BossSuccessDialog : public ModalLayer, public common::SceneFileOwner {
public:
    static engine::RefPtr<BossSuccessDialog> create();
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;
    void onNodeLoaded(engine::Node* node) override;
    bool onTouchBegan(engine::Touch* touch) override { return true; }

    void onNext(engine::Ref* sender);
    void hide() override;

    engine::Node* getBaseDialog() const { return baseDialog.get(); }
    engine::Label* getNextLabel() const { return nextLabel.get(); }

private:
    engine::RefPtr<engine::Node> baseDialog;
    engine::RefPtr<engine::Label> nextLabel;
    bool closed = false;
};

class BossSuccessDialogCreator {
public:
    static engine::RefPtr<BossSuccessDialog> createLayer();
};
