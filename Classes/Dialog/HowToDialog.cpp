// The how-to dialog: page turning with wrap-around and the buttons that would wrap hidden.
#include "Dialog/HowToDialog.h"

#include "common/Sounds.h"
#include "engine/base/Log.h"

using namespace engine;

// Shows one picture out of a numbered set and turns through them in a ring. The scene file binds
// the picture holder and two arrows, and its selectors resolve to handlers that pass a direction
// to setPage. The page number is the only state: pictures and arrows are set from it at each turn.
RefPtr<HowToDialog> HowToDialog::create() {
    RefPtr<HowToDialog> dialog = makeRef<HowToDialog>();
    return dialog->init() ? dialog : nullptr;
}

bool HowToDialog::init() {
    return ModalLayer::init();
}

std::vector<common::SceneMember> HowToDialog::sceneMembers() {
    return {{"pics", &pics}, {"nextBtn", &nextBtn}, {"prevBtn", &prevBtn}};
}

SceneCallback HowToDialog::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "onNext") return [this](Ref* sender) { onNext(sender); };
    if (name == "onPrev") return [this](Ref* sender) { onPrev(sender); };
    if (name == "onClose") return [this](Ref* sender) { onClose(sender); };
    return {};
}

// With three pages, back from 1 gives (1 + 3 - 2) % 3 + 1 = 3, and back from 3 gives 2; adding
// kPageCount keeps the remainder from going negative.
void HowToDialog::setPage(int direction) {
    if (direction == kNext)
        page = page % kPageCount + 1;
    else
        page = (page + kPageCount - 2) % kPageCount + 1;
    if (pics) {
        // The pictures' tags must run from 1 to kPageCount, since a page without a matching tag
        // would show nothing.
        for (auto& picture : pics->getChildren()) picture->setVisible(picture->getTag() == page);
    }
    if (nextBtn) nextBtn->setVisible(page != kPageCount);
    if (prevBtn) prevBtn->setVisible(page != 1);
}

void HowToDialog::onNext(Ref*) {
    common::Sounds::playEffect("button");
    setPage(kNext);
}

void HowToDialog::onPrev(Ref*) {
    log("HowToDialog::onPrev");
    common::Sounds::playEffect("button");
    setPage(kPrevious);
}

void HowToDialog::onClose(Ref*) {
    if (!ready) return;
    log("HowToDialog::onClose");
    common::Sounds::playEffect("button");
    hide();
}

RefPtr<HowToDialog> HowToDialogCreator::createLayer() {
    return common::readSceneFile<HowToDialog>("HowToDialog", "ccbi/HowToDialog.ccbi");
}
