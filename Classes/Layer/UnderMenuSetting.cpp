// The settings page of the under menu: the music, effects and notification switches, which act at
// once and are kept in the save, and the player's lifetime statistics; on a host that can hand
// the save over as a file (the browser), its export and import buttons, and a word when the host
// may clear the save.
#include <algorithm>
#include <iterator>
#include <string>

#include "Layer/UnderMenu.h"
#include "bridge/Ext.h"
#include "common/CommFunc.h"
#include "common/DataManager.h"
#include "common/ResourcePaths.h"
#include "common/Sounds.h"
#include "engine/base/Log.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/ui/ScrollView.h"

using engine::Button;
using engine::Label;
using engine::ScrollView;
using engine::Vec2;

namespace {

constexpr const char* kScrollViewName = "scrollView";
constexpr const char* kOnPicture = "setting/on_dialog.png";
constexpr const char* kOffPicture = "setting/off_dialog.png";
constexpr const char* kBgmSwitch = "BGM";
constexpr const char* kSeSwitch = "SE";
constexpr const char* kNotificationSwitch = "NOTIFICATION";
// The two daily reminders scheduled when the game goes to the background.
constexpr int kNotificationIds[] = {1, 2};

constexpr float kInnerWidth = 540.0f;
// The statistics rows' spacing; at full scroll the lowest row sits this far above the tab bar.
constexpr float kStatisticsPitch = 38.0f;
constexpr float kSwitchCaptionScale = 0.75f;
constexpr float kStatisticsScale = 0.65f;
// Each switch stands under its caption, in three equal columns: side by side, the captions ran
// into the switches.
constexpr float kSwitchCaptionY = 370.0f;
// Between a statistic's caption and its value.
constexpr float kStatisticsGap = 16.0f;
constexpr float kSwitchY = 318.0f;

struct Switch {
    const char* caption;
    const char* name;
    float x;
};
constexpr Switch kSwitches[] = {
    {"BGM", kBgmSwitch, 90},
    {"効果音", kSeSwitch, 270},
    {"通知", kNotificationSwitch, 450},
};

struct Statistic {
    float y;
    const char* caption;
    const char* labelName;
};
constexpr Statistic kStatistics[] = {
    {262, "ギアノイド撃破数", "totalKillLabel"},
    {224, "累計獲得コイン数", "totalCoinLabel"},
    {186, "累計タップ数", "totalTapLabel"},
    {148, "合計進化数", "totalEvolLabel"},
    {110, "クリティカルボーナス", "criticalBonusLabel"},
    {72, "コインボーナス", "coinBonusLabel"},
};

// Under the statistics, where the host offers the save as a file.
constexpr float kSaveWarningY = 34.0f;
constexpr float kSaveButtonsY = -26.0f;
constexpr float kSaveButtonScale = 0.6f;
constexpr const char* kSaveWarningName = "saveMayBeClearedLabel";
constexpr const char* kSaveWarning = "ブラウザがセーブデータを消すことがあります";
struct SaveButton {
    const char* caption;
    const char* callback;
    float x;
    void (*act)();
};
constexpr SaveButton kSaveButtons[] = {
    {"書き出す", "onExportSave", 150, Ext::SaveTransfer::exportSave},
    {"読み込む", "onImportSave", 390, Ext::SaveTransfer::importSave},
};

void addSaveTransfer(ScrollView& scroll, float below) {
    auto warning = Label::createWithBMFont(resources::kMainFont, kSaveWarning);
    warning->setName(kSaveWarningName);
    warning->setPosition(10, below + kSaveWarningY);
    warning->setAnchorPoint(Vec2(0, 0.5f));
    warning->setScaleToFit(kStatisticsScale, kInnerWidth - 10);
    warning->setVisible(false);
    scroll.addChild(warning);
    for (const SaveButton& entry : kSaveButtons) {
        auto button =
            Button::create("button/bottan.png", "button/bottan_on.png", "", Button::TextureResType::Plist);
        button->setName(entry.callback);
        button->setCallbackName(entry.callback);
        button->setScale(kSaveButtonScale);
        button->setPosition(entry.x, below + kSaveButtonsY);
        button->addTouchEventListener([act = entry.act](engine::Ref*, Button::TouchEventType type) {
            if (type != Button::TouchEventType::Ended) return;
            common::Sounds::playEffect("button");
            act();
        });
        const engine::Size size = button->getContentSize();
        auto caption = Label::createWithBMFont(resources::kMainFont, entry.caption);
        caption->setPosition(size.width / 2, size.height / 2);
        caption->setAnchorPoint(Vec2(0.5f, 0.5f));
        button->addChild(caption);
        scroll.addChild(button);
    }
}

std::string captionName(const Statistic& row) {
    return std::string(row.labelName) + "Caption";
}

common::DataManager& data() {
    return *common::DataManager::getInstance();
}

bool isSwitchedOn(const std::string& name) {
    if (name == kBgmSwitch) return data().isBgmEnable();
    if (name == kSeSwitch) return data().isSeEnable();
    if (name == kNotificationSwitch) return data().isNotificationEnable();
    return false;
}

void showSwitch(Button& button, bool on) {
    button.loadTextureNormal(on ? kOnPicture : kOffPicture, Button::TextureResType::Plist);
}

}  // namespace

void UnderMenu::initSetting() {
    if (!setting || !underLayerBase) return;
    // Built once per menu, even if the menu enters the scene again.
    if (setting->getChildByName(kScrollViewName)) return;

    // The switch pictures are frames of the menus atlas.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(resources::kMenusPlist);
    const engine::Size base = underLayerBase->getContentSize();
    const float viewHeight = base.height - 45;
    // Everything is raised by what the tab bar covers of the window (less the room the lowest
    // row already has), so the last statistics can be scrolled clear of the tabs.
    const bool saveTransfer = Ext::SaveTransfer::isAvailable();
    const float lowestY = saveTransfer ? kSaveButtonsY : kStatistics[std::size(kStatistics) - 1].y;
    const float below =
        std::max(0.0f, pageWindowUnderTabs(setting.get(), viewHeight) - lowestY + kStatisticsPitch);

    auto scroll = ScrollView::create();
    scroll->setContentSize(engine::Size(base.width - 40, viewHeight));
    scroll->setInnerContainerSize(engine::Size(kInnerWidth, base.height + 80 + below));
    scroll->setPosition(0, 0);
    scroll->setAnchorPoint(Vec2(0, 1));
    scroll->setBounceEnabled(true);
    scroll->setDirection(ScrollView::Direction::Vertical);
    scroll->setName(kScrollViewName);
    setting->addChild(scroll);

    for (const Switch& entry : kSwitches) {
        auto caption = Label::createWithBMFont(resources::kMainFont, entry.caption);
        caption->setPosition(entry.x, kSwitchCaptionY + below);
        caption->setScale(kSwitchCaptionScale);
        caption->setAnchorPoint(Vec2(0.5f, 0.5f));
        scroll->addChild(caption);

        auto button = Button::create();
        button->setName(entry.name);
        showSwitch(*button, isSwitchedOn(entry.name));
        button->setPosition(entry.x, kSwitchY + below);
        button->addTouchEventListener(
            [this](engine::Ref* sender, Button::TouchEventType type) { onSetting(sender, type); });
        button->setCallbackName("onSetting");
        scroll->addChild(button);
    }

    for (const Statistic& row : kStatistics) {
        auto caption = Label::createWithBMFont(resources::kMainFont, row.caption);
        caption->setName(captionName(row));
        caption->setPosition(10, below + row.y);
        caption->setAnchorPoint(Vec2(0, 0.5f));
        caption->setAlignment(engine::TextHAlignment::Left, engine::TextVAlignment::Top);
        caption->setScale(kStatisticsScale);
        scroll->addChild(caption);

        auto value = Label::createWithBMFont(resources::kMainFont, "");
        value->setName(row.labelName);
        value->setPosition(kInnerWidth, below + row.y);
        value->setAnchorPoint(Vec2(1, 0.5f));
        value->setAlignment(engine::TextHAlignment::Right, engine::TextVAlignment::Top);
        value->setScale(kStatisticsScale);
        scroll->addChild(value);
    }
    if (saveTransfer) addSaveTransfer(*scroll, below);
    // The content sits at the container's foot: open the page on it.
    scroll->jumpToBottom();
    setSetting(nullptr);
}

void UnderMenu::setSetting(engine::Ref*) {
    if (!setting) return;
    auto* scroll = setting->getChildByName<ScrollView>(kScrollViewName);
    if (!scroll) return;

    using common::CommFunc;
    const std::string values[] = {
        CommFunc::numberFormat(data().getTotalKillCount(), "体"),
        CommFunc::numberFormat(data().getTotalCoinCount(), "コイン"),
        CommFunc::numberFormat(data().getTotalTapCount(), "回"),
        CommFunc::numberFormat(data().getTotalEvolutionCount(), "回"),
        CommFunc::numberFormat(getCriticalBonus(), "%"),
        getCoinBonus(),
    };
    static_assert(std::size(values) == std::size(kStatistics));
    for (size_t i = 0; i < std::size(kStatistics); ++i) {
        auto* label = scroll->getChildByName<Label>(kStatistics[i].labelName);
        auto* caption = scroll->getChildByName<Label>(captionName(kStatistics[i]));
        if (!label || !caption) continue;
        label->setString(values[i]);
        // A value as long as the largest coin count shrinks rather than runs into its caption.
        const float captionRight = caption->getPositionX() + caption->getBoundingBox().size.width;
        label->setScaleToFit(kStatisticsScale, kInnerWidth - captionRight - kStatisticsGap);
    }
    // The host's answer can come late (a browser answers the ask on the first tap).
    if (auto* warning = scroll->getChildByName<Label>(kSaveWarningName))
        warning->setVisible(Ext::SaveTransfer::mayBeCleared());
}

void UnderMenu::onSetting(engine::Ref* sender, Button::TouchEventType type) {
    if (type != Button::TouchEventType::Ended) return;
    auto* button = dynamic_cast<Button*>(sender);
    if (!button) return;
    common::Sounds::playEffect("button");

    const std::string& name = button->getName();
    const bool wasOn = isSwitchedOn(name);
    if (name == kBgmSwitch) {
        data().setBgmEnable(!wasOn);
        if (wasOn)
            common::Sounds::stopBgm();
        else
            common::Sounds::playMusic("bgm_game");
    } else if (name == kSeSwitch) {
        data().setSeEnable(!wasOn);
    } else if (name == kNotificationSwitch) {
        data().setNotificationEnable(!wasOn);
        // Switching on schedules nothing: the reminders are set when the game goes to the background.
        if (wasOn)
            for (int id : kNotificationIds) Ext::LocalNotification::cancel(id);
    } else {
        return;
    }
    showSwitch(*button, !wasOn);
}
