// The how-to-play dialog: three pages turned with next and previous, opened from the top HUD.
#pragma once

#include <string>

#include "Dialog/SceneFileDialog.h"
#include "engine/ui/ControlButton.h"

class HowToDialog : public SceneFileDialog {
public:
    HowToDialog() : SceneFileDialog("HowToDialog") {}
    static constexpr int kPageCount = 3;
    static constexpr int kNext = 1;
    static constexpr int kPrevious = 2;

    static engine::RefPtr<HowToDialog> create();
    bool init() override;

    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;

    // kNext turns forward (3 wraps to 1); anything else turns back (1 wraps to 3).
    void setPage(int direction);
    void onNext(engine::Ref* sender);
    void onPrev(engine::Ref* sender);
    void onClose(engine::Ref* sender);

    int getPage() const { return page; }
    engine::Node* getPics() const { return pics.get(); }
    engine::ControlButton* getNextBtn() const { return nextBtn.get(); }
    engine::ControlButton* getPrevBtn() const { return prevBtn.get(); }

protected:
    std::vector<common::SceneMember> sceneMembers() override;

private:
    engine::RefPtr<engine::Node> pics;
    engine::RefPtr<engine::ControlButton> nextBtn;
    engine::RefPtr<engine::ControlButton> prevBtn;
    int page = 1;
};

class HowToDialogCreator {
public:
    static engine::RefPtr<HowToDialog> createLayer();
};
