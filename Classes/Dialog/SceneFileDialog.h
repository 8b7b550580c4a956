// The base of the dialogs read from a scene file: one table of the members the file binds, which
// also names what the file failed to give, and every touch that begins on the dialog is its own.
#pragma once

#include <string>
#include <vector>

#include "Dialog/ModalLayer.h"
#include "common/SceneFileOwner.h"

class SceneFileDialog : public ModalLayer, public common::SceneFileOwner {
public:
    bool onAssignMember(engine::Ref*, const std::string& name, engine::Node* node) override {
        return bindMember(name, node, members());
    }
    void onNodeLoaded(engine::Node*) override { reportMissingMembers(dialogName, members()); }
    bool onTouchBegan(engine::Touch*) override { return true; }

protected:
    // dialogName names the dialog in the log lines of its scene file's checks.
    explicit SceneFileDialog(const char* dialogName) : dialogName(dialogName) {}

    // The scene file's members of the dialog: {"yesBtn", &yesBtn}, ...
    virtual std::vector<common::SceneMember> sceneMembers() = 0;

private:
    const std::vector<common::SceneMember>& members() {
        if (table.empty()) table = sceneMembers();
        return table;
    }

    const char* dialogName;
    std::vector<common::SceneMember> table;
};
