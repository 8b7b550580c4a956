// The share quest's dialog: a link to the game sent to LINE, Facebook or Twitter; a share stores
// its time and re-checks the quests, and the quest, not this dialog, pays for it.
#pragma once

#include <string>

#include "Dialog/SceneFileDialog.h"
#include "engine/scene/Label.h"

class ShareDialog : public SceneFileDialog {
public:
    ShareDialog() : SceneFileDialog("ShareDialog") {}
    static constexpr const char* kTweetImagePath = "share/cara01_01.png";

    static engine::RefPtr<ShareDialog> create();
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;

    void onTwitter(engine::Ref* sender);
    void onFacebook(engine::Ref* sender);
    void onLine(engine::Ref* sender);
    void onCancel(engine::Ref* sender);

    // The game's name and its store links (both stores once the iOS edition is out).
    static std::string buildShareText();

    engine::Label* getShareLabel() const { return shareLabel.get(); }

    std::string shareText;

protected:
    std::vector<common::SceneMember> sceneMembers() override;

private:
    // After any share: the time for the share quest, its re-check, and the dialog closes.
    void afterShare();

    engine::RefPtr<engine::Label> shareLabel;
};

class ShareDialogCreator {
public:
    static engine::RefPtr<ShareDialog> createLayer();
};
