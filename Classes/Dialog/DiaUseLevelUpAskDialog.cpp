// A level-up paid with dia: the dialog's own scene file and price; the asking and paying are
// DiaUseAskDialog's.
#include "Dialog/DiaUseLevelUpAskDialog.h"

using namespace engine;

RefPtr<DiaUseLevelUpAskDialog> DiaUseLevelUpAskDialog::create() {
    RefPtr<DiaUseLevelUpAskDialog> dialog = makeRef<DiaUseLevelUpAskDialog>();
    return dialog->init() ? dialog : nullptr;
}

RefPtr<DiaUseLevelUpAskDialog> DiaUseLevelUpAskDialogCreator::createLayer(int charaId) {
    RefPtr<DiaUseLevelUpAskDialog> dialog = common::readSceneFile<DiaUseLevelUpAskDialog>(
        "DiaUseLevelUpAskDialog", "ccbi/DiaUseLevelUpAskDialog.ccbi");
    if (dialog) dialog->charaId = charaId;
    return dialog;
}
