// The review request after a new fellow's detail dialog: agreeing opens the store page and pays a
// dia, once per installation; declining lets it come back with the next new fellow.
#pragma once

#include <string>

#include "Dialog/ModalLayer.h"
#include "common/SceneFileOwner.h"
#include "engine/scene/Label.h"

class ReviewDialog : public ModalLayer, public common::SceneFileOwner {
public:
    // Set for good once the player has agreed.
    static constexpr const char* kReviewedKey = "app_reviewd";
    static constexpr float kDiaMessageDelay = 0.5f;

    static engine::RefPtr<ReviewDialog> create();
    bool init() override;

    void onEnterTransitionDidFinish() override;
    bool onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;
    void onNodeLoaded(engine::Node* node) override;
    bool onTouchBegan(engine::Touch* touch) override { return true; }

    void onYes(engine::Ref* sender);
    void onNo(engine::Ref* sender);

    engine::Label* getTitleLabel() const { return titleLabel.get(); }
    engine::Label* getMessageLabel() const { return messageLabel.get(); }

private:
    engine::RefPtr<engine::Label> titleLabel;
    engine::RefPtr<engine::Label> messageLabel;
};

class ReviewDialogCreator {
public:
    static engine::RefPtr<ReviewDialog> createLayer();
};
