// The question before an evolution is paid with dia: its price and text; the asking and paying are
// DiaUseAskDialog's.
#pragma once

#include "Dialog/DiaUseAskDialog.h"

class DiaUseEvolAskDialog : public DiaUseAskDialog {
public:
    static constexpr int kPrice = 5;
    static constexpr const char* kTextKey = "dia_use_evol";

    static engine::RefPtr<DiaUseEvolAskDialog> create();

    DiaUseEvolAskDialog() : DiaUseAskDialog("DiaUseEvolAskDialog", kPrice, kTextKey) {}
};

class DiaUseEvolAskDialogCreator {
public:
    static engine::RefPtr<DiaUseEvolAskDialog> createLayer(int charaId);
};
