// The message dialog: one text of "text/CommonDialog.plist" with a close button. The tutorial is a
// chain of these; what comes next is chosen by the message key when the dialog leaves.
#pragma once

#include <functional>
#include <string>

#include "Dialog/SceneFileDialog.h"
#include "engine/scene/Label.h"

class CommonDialog : public SceneFileDialog {
public:
    CommonDialog() : SceneFileDialog("CommonDialog") {}
    static constexpr const char* kTextFile = "text/CommonDialog.plist";
    static constexpr const char* kMissingText = "error.";

    static engine::RefPtr<CommonDialog> create();
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;

    void onClose(engine::Ref* sender);
    // The text shown for key, with argument in its "%s" when there is one; "error." for a missing key.
    static std::string messageFor(const std::string& key, const std::string& argument);

    engine::Label* getMessageLabel() const { return messageLabel.get(); }

    std::string textKey;
    std::string textArgument;
    // Runs once the player has closed the message (a step that waits for it, before the battle).
    std::function<void()> afterClose;

protected:
    std::vector<common::SceneMember> sceneMembers() override;

private:
    // The tutorial step that follows the close of this message, if its key has one.
    void runTutorialStep();

    engine::RefPtr<engine::Label> messageLabel;
};

class CommonDialogCreator {
public:
    static engine::RefPtr<CommonDialog> createLayer(std::string key);
    static engine::RefPtr<CommonDialog> createLayer(std::string key, std::string argument);
    // Creates and shows on battle; logs when the dialog cannot be made.
    static void show(Battle& battle, const std::string& key, const std::string& argument = "");
};
