// The question before a strengthening is paid with dia: the price, the balance, yes or no. Yes takes
// the dia and strengthens the character of its row; the level-up and the evolution differ only in
// their price and text.
#pragma once

#include <string>

#include "Dialog/SceneFileDialog.h"
#include "engine/scene/Label.h"
#include "engine/ui/ControlButton.h"

class DiaUseAskDialog : public SceneFileDialog {
public:
    void onEnterTransitionDidFinish() override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;

    void onYes(engine::Ref* sender);
    void onNo(engine::Ref* sender);

    engine::ControlButton* getYesBtn() const { return yesBtn.get(); }
    engine::Label* getAskLabel() const { return askLabel.get(); }
    engine::Label* getDiaLabel() const { return diaLabel.get(); }

    // The character whose row offered the dialog.
    int charaId = 0;

protected:
    // className names the dialog in the scene file's checks.
    DiaUseAskDialog(const char* className, int price, const char* textKey)
        : SceneFileDialog(className), price_(price), textKey_(textKey) {}

    std::vector<common::SceneMember> sceneMembers() override;

private:
    int price_;
    const char* textKey_;
    engine::RefPtr<engine::ControlButton> yesBtn;
    engine::RefPtr<engine::Label> askLabel;
    engine::RefPtr<engine::Label> diaLabel;
};
