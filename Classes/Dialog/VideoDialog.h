// The offer after a kill: watch a reward video for one dia, or not. The battle opens it, named
// "VideoDialog", when the configuration's frequency passes and the host has a video ready.
#pragma once

#include <string>

#include "Dialog/SceneFileDialog.h"
#include "engine/scene/Label.h"
#include "engine/ui/ControlButton.h"

class VideoDialog : public SceneFileDialog {
public:
    VideoDialog() : SceneFileDialog("VideoDialog") {}
    static constexpr const char* kName = "VideoDialog";

    static engine::RefPtr<VideoDialog> create();

    void onEnterTransitionDidFinish() override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;

    void onYes(engine::Ref* sender);
    void onNo(engine::Ref* sender);

    engine::ControlButton* getYesBtn() const { return yesBtn.get(); }
    engine::Label* getMessageLabel() const { return messageLabel.get(); }

protected:
    std::vector<common::SceneMember> sceneMembers() override;

private:
    engine::RefPtr<engine::ControlButton> yesBtn;
    engine::RefPtr<engine::Label> messageLabel;
};

class VideoDialogCreator {
public:
    // The dialog from "ccbi/VideoDialog.ccbi", not yet shown; null (logged) when the file is broken.
    static engine::RefPtr<VideoDialog> createLayer();
};
