// The offer made at launch when the save could not be read: play on from the newest backup that
// opens, or start anew. Either way the unreadable save stays where it was moved aside.
#pragma once

#include <functional>
#include <string>

#include "Dialog/SceneFileDialog.h"
#include "engine/scene/Label.h"

class RestoreBackupDialog : public SceneFileDialog {
public:
    RestoreBackupDialog() : SceneFileDialog("RestoreBackupDialog") {}
    static constexpr const char* kSceneFile = "ccbi/RestoreBackupDialog.ccbi";
    // The message of "text/CommonDialog.plist"; its "%s" is the backup's day.
    static constexpr const char* kTextKey = "save_backup_offer";

    static engine::RefPtr<RestoreBackupDialog> create();
    // backupDay as the player reads it ("2015/03/06"); onAnswer is told whether to restore.
    static engine::RefPtr<RestoreBackupDialog> createLayer(const std::string& backupDay,
                                                           std::function<void(bool restore)> onAnswer);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;

    void onYes(engine::Ref* sender);
    void onNo(engine::Ref* sender);

    engine::Label* getMessageLabel() const { return messageLabel.get(); }

protected:
    std::vector<common::SceneMember> sceneMembers() override;

private:
    void answer(bool restore);

    std::string backupDay;
    std::function<void(bool)> onAnswer;
    engine::RefPtr<engine::Label> messageLabel;
};
