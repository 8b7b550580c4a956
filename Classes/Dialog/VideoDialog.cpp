// The video offer. Its message comes from the scene file; yes hands over to the reward video.
#include "Dialog/VideoDialog.h"

#include "bridge/AdManager.h"
#include "common/Sounds.h"
#include "engine/base/Log.h"

using namespace engine;

// Wires the scene file's two buttons to onYes() and onNo(), which do nothing until the dialog is
// ready. Both then play a sound and close it; onYes() also starts the video.
RefPtr<VideoDialog> VideoDialog::create() {
    RefPtr<VideoDialog> dialog = makeRef<VideoDialog>();
    return dialog->init() ? dialog : nullptr;
}

std::vector<common::SceneMember> VideoDialog::sceneMembers() {
    return {{"yesBtn", &yesBtn}, {"messageLabel", &messageLabel}};
}

SceneCallback VideoDialog::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "onYes") return [this](Ref* sender) { onYes(sender); };
    if (name == "onNo") return [this](Ref* sender) { onNo(sender); };
    return {};
}

void VideoDialog::onEnterTransitionDidFinish() {
    // The base class goes first; a scene file without the label leaves nothing to style.
    ModalLayer::onEnterTransitionDidFinish();
    if (!messageLabel) return;
    messageLabel->setScale(0.625f);
    messageLabel->setColor(Color3B::BLACK);
}

void VideoDialog::onYes(Ref*) {
    // An early tap is dropped whole: no sound, no video, and the dialog stays open for the next
    // tap.
    if (!ready) return;
    common::Sounds::playEffect("enter");
    Ads::AdManager::playVideo();
    hide();
}

void VideoDialog::onNo(Ref*) {
    if (!ready) return;
    common::Sounds::playEffect("cancel");
    hide();
}

RefPtr<VideoDialog> VideoDialogCreator::createLayer() {
    // A failed read is logged and passed on as null, so callers must test the result.
    RefPtr<VideoDialog> dialog =
        common::readSceneFile<VideoDialog>(VideoDialog::kName, "ccbi/VideoDialog.ccbi");
    if (!dialog) log("VideoDialog: the dialog could not be made from ccbi/VideoDialog.ccbi");
    return dialog;
}
