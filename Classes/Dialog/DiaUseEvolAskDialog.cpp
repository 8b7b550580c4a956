// An evolution paid with dia: the dialog's own scene file and price; the asking and paying are
// DiaUseAskDialog's.
#include "Dialog/DiaUseEvolAskDialog.h"

using namespace engine;

RefPtr<DiaUseEvolAskDialog> DiaUseEvolAskDialog::create() {
    RefPtr<DiaUseEvolAskDialog> dialog = makeRef<DiaUseEvolAskDialog>();
    return dialog->init() ? dialog : nullptr;
}

RefPtr<DiaUseEvolAskDialog> DiaUseEvolAskDialogCreator::createLayer(int charaId) {
    RefPtr<DiaUseEvolAskDialog> dialog =
        common::readSceneFile<DiaUseEvolAskDialog>("DiaUseEvolAskDialog", "ccbi/DiaUseEvolAskDialog.ccbi");
    if (dialog) dialog->charaId = charaId;
    return dialog;
}
