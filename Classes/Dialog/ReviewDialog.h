// The review request after a new fellow's detail dialog: agreeing opens the store page and pays a
// dia, once per installation; declining lets it come back with the next new fellow.
#pragma once

#include <string>

#include "Dialog/SceneFileDialog.h"
#include "engine/scene/Label.h"

class ReviewDialog : public SceneFileDialog {
public:
    ReviewDialog() : SceneFileDialog("ReviewDialog") {}
    // Set for good once the player has agreed.
    static constexpr const char* kReviewedKey = "app_reviewd";
    static constexpr float kDiaMessageDelay = 0.5f;

    static engine::RefPtr<ReviewDialog> create();
    bool init() override;

    void onEnterTransitionDidFinish() override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;

    void onYes(engine::Ref* sender);
    void onNo(engine::Ref* sender);

    engine::Label* getTitleLabel() const { return titleLabel.get(); }
    engine::Label* getMessageLabel() const { return messageLabel.get(); }

protected:
    std::vector<common::SceneMember> sceneMembers() override;

private:
    engine::RefPtr<engine::Label> titleLabel;
    engine::RefPtr<engine::Label> messageLabel;
};

class ReviewDialogCreator {
public:
    static engine::RefPtr<ReviewDialog> createLayer();
};
