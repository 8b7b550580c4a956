// The purchase dialog of the shop: the item, its price in dia and the balance; yes takes the dia
// and applies the item, no closes. Opened on the battle's overlay by the shop page.
#pragma once

#include <string>

#include "Dialog/SceneFileDialog.h"
#include "engine/base/Value.h"
#include "engine/scene/Label.h"
#include "engine/ui/ControlButton.h"

class ShopUseDialog : public SceneFileDialog {
public:
    ShopUseDialog() : SceneFileDialog("ShopUseDialog") {}
    static constexpr const char* kName = "ShopUseDialog";

    static engine::RefPtr<ShopUseDialog> create();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;

    void onYes(engine::Ref* sender);
    void onNo(engine::Ref* sender);

    engine::ControlButton* getYesBtn() const { return yesBtn.get(); }
    engine::Label* getDiaLabel() const { return diaLabel.get(); }
    engine::Label* getLabel1() const { return label1.get(); }
    engine::Label* getLabel2() const { return label2.get(); }
    engine::Label* getItemNameLabel() const { return itemNameLabel.get(); }
    engine::Node* getItemThumb() const { return itemThumb.get(); }

    int itemId = 0;
    engine::ValueMap itemInfo;
    int needDia = 0;

protected:
    std::vector<common::SceneMember> sceneMembers() override;

private:
    engine::RefPtr<engine::ControlButton> yesBtn;
    engine::RefPtr<engine::Label> diaLabel;
    engine::RefPtr<engine::Label> label1;
    engine::RefPtr<engine::Label> label2;
    engine::RefPtr<engine::Label> itemNameLabel;
    engine::RefPtr<engine::Node> itemThumb;
};

class ShopUseDialogCreator {
public:
    // The dialog for item id from "ccbi/ShopUseDialog.ccbi", not yet shown; null (logged) when the
    // file is broken.
    static engine::RefPtr<ShopUseDialog> createLayer(int id);
};
