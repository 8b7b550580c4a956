// The question before a level-up is paid with dia: the price, the balance, yes or no.
// Yes takes the dia and strengthens the character of its row.
#pragma once

#include <string>

#include "Dialog/ModalLayer.h"
#include "common/SceneFileOwner.h"
#include "engine/render/Label.h"
#include "engine/ui/ControlButton.h"

class DiaUseLevelUpAskDialog : public ModalLayer, public common::SceneFileOwner {
public:
    static constexpr int kPrice = 2;
    static constexpr const char* kTextKey = "dia_use_level_up";

    static engine::RefPtr<DiaUseLevelUpAskDialog> create();

    void onEnterTransitionDidFinish() override;
    bool onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;
    void onNodeLoaded(engine::Node* node) override;
    bool onTouchBegan(engine::Touch* touch) override { return true; }

    void onYes(engine::Ref* sender);
    void onNo(engine::Ref* sender);

    engine::ControlButton* getYesBtn() const { return yesBtn.get(); }
    engine::Label* getAskLabel() const { return askLabel.get(); }
    engine::Label* getDiaLabel() const { return diaLabel.get(); }

    // The character whose row offered the dialog.
    int charaId = 0;

private:
    engine::RefPtr<engine::ControlButton> yesBtn;
    engine::RefPtr<engine::Label> askLabel;
    engine::RefPtr<engine::Label> diaLabel;
};

class DiaUseLevelUpAskDialogCreator {
public:
    static engine::RefPtr<DiaUseLevelUpAskDialog> createLayer(int charaId);
};
