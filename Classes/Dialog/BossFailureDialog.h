// The dialog when the boss timer runs out: ten more seconds for one dia, or retreat to the normal
// enemies (the HUD then offers a rematch).
#pragma once

#include <string>

#include "Dialog/SceneFileDialog.h"
#include "engine/scene/Label.h"
#include "engine/ui/ControlButton.h"

// Offers the choice between a paid retry and a retreat. The creator loads it from its scene file,
// which binds the named nodes and the two button selectors; entering then greys out a retry the
// player cannot pay for and adds the boss figure. Each button handler passes the choice to the
// battle and hides the dialog.
class BossFailureDialog : public SceneFileDialog {
public:
    BossFailureDialog() : SceneFileDialog("BossFailureDialog") {}
    // Used both for the check on entry and for the payment, so the two cannot drift apart.
    static constexpr int kRetryPrice = 1;

    static engine::RefPtr<BossFailureDialog> create();
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;

    void onRetry(engine::Ref* sender);
    void onEscape(engine::Ref* sender);

    engine::Node* getBaseDialog() const { return baseDialog.get(); }
    engine::Label* getEscapeLabel() const { return escapeLabel.get(); }
    engine::Label* getRetryLabel() const { return retryLabel.get(); }
    engine::Label* getNeedDiaLabel() const { return needDiaLabel.get(); }
    engine::ControlButton* getRetryBtn() const { return retryBtn.get(); }

protected:
    std::vector<common::SceneMember> sceneMembers() override;

private:
    // Filled by name through sceneMembers; the getters hand out plain pointers without ownership.
    engine::RefPtr<engine::Node> baseDialog;
    engine::RefPtr<engine::Label> escapeLabel;
    engine::RefPtr<engine::Label> retryLabel;
    engine::RefPtr<engine::Label> needDiaLabel;
    engine::RefPtr<engine::ControlButton> retryBtn;
};

class BossFailureDialogCreator {
public:
    static engine::RefPtr<BossFailureDialog> createLayer();
};
