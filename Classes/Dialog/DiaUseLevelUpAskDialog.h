// The question before a level-up is paid with dia: its price and text; the asking and paying are
// DiaUseAskDialog's.
#pragma once

#include "Dialog/DiaUseAskDialog.h"

class DiaUseLevelUpAskDialog : public DiaUseAskDialog {
public:
    static constexpr int kPrice = 2;
    static constexpr const char* kTextKey = "dia_use_level_up";

    static engine::RefPtr<DiaUseLevelUpAskDialog> create();

    DiaUseLevelUpAskDialog() : DiaUseAskDialog("DiaUseLevelUpAskDialog", kPrice, kTextKey) {}
};

class DiaUseLevelUpAskDialogCreator {
public:
    static engine::RefPtr<DiaUseLevelUpAskDialog> createLayer(int charaId);
};
