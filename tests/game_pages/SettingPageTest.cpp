// The settings page on the real battle: each switch's stored key, picture and effect (music,
// effects, the host's reminders), and the lifetime statistics with their units.
#include <climits>
#include <functional>

#include "PagesFixture.h"
#include "bridge/Ext.h"
#include "common/CommFunc.h"
#include "common/Sounds.h"
#include "engine/scene/Label.h"

namespace pagestest {
namespace {

// Opens the settings page on a real battle and checks its layout, its three switches and its
// statistics. A tap on a switch changes the stored key, the button's picture and the music,
// effects or reminders, and the tests read these back from the store, the sprite frames, the
// audio's records and the host's call record. Statistics are filled in when the tab opens, so a
// test that changes the totals must refresh the page before reading the labels.
constexpr const char* kOn = "setting/on_dialog.png";
constexpr const char* kOff = "setting/off_dialog.png";
// These paths are spelled out instead of asked from Sounds, so a wrong lookup there shows up as a
// mismatch.
constexpr const char* kButtonSound = "sounds/button.mp3";
constexpr const char* kGameMusic = "sounds/bgm_game.mp3";

class SettingPageTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        runBattle();
        openTab(kSettingTab);
    }

    bool shows(Button* button, const char* frame) {
        return button && button->getNormalRenderer() &&
               button->getNormalRenderer()->isFrameDisplayed(
                   SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }
    std::string value(const char* name) {
        auto* label = pageScroll(kSettingTab)->getChildByName<Label>(name);
        return label ? label->getString() : "<none>";
    }
    size_t buttonSounds() const {
        size_t count = 0;
        for (const auto& effect : audio_->effects) count += effect.path == kButtonSound;
        return count;
    }
    // Ids in call order, gathered over the whole test and not just since the last tap. std::get
    // throws if the first argument is not an int32_t.
    std::vector<int> cancelledIds() const {
        std::vector<int> ids;
        for (const auto& call : calls("cancelLocalNotification"))
            ids.push_back(std::get<int32_t>(call.args.at(0)));
        return ids;
    }
    std::vector<DesktopNotifications::Entry> scheduled() { return hostServices().notifications().pending(); }
};

TEST_F(SettingPageTest, TheWholePageIsInSightWhenTheTabOpens) {
    ScrollView* scroll = pageScroll(kSettingTab);
    ASSERT_NE(scroll, nullptr);
    const Size base = under().getUnderLayerBase()->getContentSize();
    EXPECT_EQ(scroll->getViewSize(), Size(base.width - 40, base.height - 45));
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().width, 540);

    // Where the page puts things, taken from the lowest statistic.
    auto* lowest = scroll->getChildByName<Label>("coinBonusLabel");
    ASSERT_NE(lowest, nullptr);
    // The lowest statistic stands 72 above the page's foot, so this finds the foot, and the other
    // heights are checked relative to it. With the label at y 100, foot is 28 and the BGM switch
    // must be at (90, 346).
    const float foot = lowest->getPositionY() - 72;
    struct Expected {
        const char* name;
        Vec2 position;
    } switches[] = {{"BGM", {90, 318}}, {"SE", {270, 318}}, {"NOTIFICATION", {450, 318}}};
    for (const Expected& s : switches) {
        Button* button = settingSwitch(s.name);
        ASSERT_NE(button, nullptr) << s.name;
        EXPECT_EQ(button->getPosition(), s.position + Vec2(0, foot)) << s.name;
        EXPECT_TRUE(shows(button, kOn)) << s.name << ": a new game has everything on";
        EXPECT_TRUE(inSight(*button, *scroll)) << s.name;
    }
    struct Row {
        const char* name;
        float y;
    } rows[] = {{"totalKillLabel", 262}, {"totalCoinLabel", 224},     {"totalTapLabel", 186},
                {"totalEvolLabel", 148}, {"criticalBonusLabel", 110}, {"coinBonusLabel", 72}};
    for (const Row& row : rows) {
        auto* label = scroll->getChildByName<Label>(row.name);
        ASSERT_NE(label, nullptr) << row.name;
        EXPECT_EQ(label->getPosition(), Vec2(540, foot + row.y)) << row.name;
        EXPECT_FLOAT_EQ(label->getScale(), 0.65f) << row.name;
        EXPECT_TRUE(inSight(*label, *scroll)) << row.name << " is not hidden by the tabs";
    }
}

TEST_F(SettingPageTest, NothingOnThePageRunsIntoAnything) {
    // Captions, switches and statistics rows, each box at least two points from every other.
    data().addTotalCoinCount(18446744073709551615ULL);  // the widest value
    // Totals are not reread while the tab stays open, so the page is refreshed by hand and the
    // scroll view looked up afterwards.
    under().setSetting(nullptr);
    ScrollView* scroll = pageScroll(kSettingTab);
    ASSERT_NE(scroll, nullptr);
    std::vector<std::pair<std::string, Rect>> boxes;
    // The boxes are all in the inner container's coordinates, so they can be compared directly.
    // Hidden nodes and empty labels are left out because they cover nothing.
    for (const auto& child : scroll->getInnerContainer()->getChildren()) {
        if (!child->isVisible()) continue;
        auto* label = dynamic_cast<Label*>(child.get());
        const std::string what = label ? label->getString() : child->getName();
        if (!label || !what.empty()) boxes.emplace_back(what, child->getBoundingBox());
    }
    // At least 18 boxes: three captions, three switches and two labels for each of the six
    // statistics. Without this, a page with nothing on it would pass.
    ASSERT_GE(boxes.size(), 3u + 3u + 12u);
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            // Only one box of the pair is grown, by 2 on each side, so the gap asked for is 2 and
            // not 4. A box from x 100 to 150 becomes 98 to 152: a neighbour in the same row
            // starting at 151 fails, one at 153 passes.
            Rect a = boxes[i].second;
            a.origin = a.origin - Vec2(2, 2);
            a.size.width += 4;
            a.size.height += 4;
            EXPECT_FALSE(a.intersectsRect(boxes[j].second))
                << boxes[i].first << " runs into " << boxes[j].first;
        }
    }
}

TEST_F(SettingPageTest, EachSwitchStoresItsKeyAndActsAtOnce) {
    struct Case {
        const char* name;
        const char* key;
        std::function<void()> prepare;     // before switching off
        std::function<void()> checkOff;    // just after switching off
        std::function<void()> betweenOff;  // while off, before switching back on
        std::function<void()> checkOn;     // just after switching on
    };
    // The cases share one battle and run in table order, and each ends with its switch on again.
    // An ASSERT inside a hook leaves only that hook.
    const Case cases[] = {
        {"BGM", "sim_bgm_enable",
         [&] {
             advance(2);  // the battle's music comes in after two seconds
             ASSERT_TRUE(audio_->isMusicPlaying());
             ASSERT_EQ(audio_->currentMusic(), kGameMusic);
         },
         [&] {
             EXPECT_FALSE(audio_->isMusicPlaying()) << "the music stops at once";
             EXPECT_EQ(store().getString("playing_bgm"), "stop");
         },
         [&] {
             // The boss music is meant now, but music is off: nothing starts.
             common::Sounds::playBgm(common::Sounds::getBgmPath("bgm_boss").asString().c_str(), true);
             EXPECT_FALSE(audio_->isMusicPlaying());
             // Cleared so that the single start expected next can only come from the switch. It
             // must be the game's music, although the boss music was asked for last.
             audio_->musicStarts.clear();
         },
         [&] {
             ASSERT_EQ(audio_->musicStarts.size(), 1u) << "the game's music starts over";
             EXPECT_EQ(audio_->musicStarts[0].path, kGameMusic);
             EXPECT_TRUE(audio_->musicStarts[0].loop);
             EXPECT_TRUE(audio_->isMusicPlaying());
         }},
        {"SE", "sim_se_enable", [] {},
         [&] { EXPECT_EQ(buttonSounds(), 1u) << "the switch's own sound plays before it turns effects off"; },
         [&] {
             common::Sounds::playSE(common::Sounds::getSePath("enter").asString().c_str());
             // The one effect is the switch's own sound from before; asking for "enter" added
             // nothing.
             EXPECT_EQ(audio_->effects.size(), 1u) << "effects are silent while off";
         },
         [&] { EXPECT_EQ(buttonSounds(), 0u) << "effects were still off when the switch sounded"; }},
        {"NOTIFICATION", "notification_enable",
         [&] {
             // Two reminders, after 600 s and a day later at 87,000 s. Their ids, 1 and 2, are the
             // ones that switching off has to cancel.
             Ext::LocalNotification::show("reminder", 600, 1);
             Ext::LocalNotification::show("reminder", 600 + 24 * 3600, 2);
             ASSERT_EQ(scheduled().size(), 2u);
         },
         [&] {
             EXPECT_EQ(cancelledIds(), (std::vector<int>{1, 2}));
             EXPECT_TRUE(scheduled().empty()) << "both reminders already scheduled are gone";
         },
         [] {},
         [&] {
             // The recorder keeps the earlier calls, so an unchanged list means there were no new
             // ones.
             EXPECT_EQ(cancelledIds(), (std::vector<int>{1, 2})) << "switching on cancels nothing";
             EXPECT_EQ(calls("showLocalNotification").size(), 2u) << "and schedules nothing";
             EXPECT_TRUE(scheduled().empty());
         }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Button* button = settingSwitch(c.name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(store().getBool(c.key, true));
        c.prepare();
        audio_->effects.clear();

        tapNode(button);
        // The default is the opposite of the expected value, so the key must really have been
        // written: true here, false after switching back on.
        EXPECT_FALSE(store().getBool(c.key, true));
        EXPECT_TRUE(shows(button, kOff));
        c.checkOff();
        c.betweenOff();
        audio_->effects.clear();

        tapNode(button);
        EXPECT_TRUE(store().getBool(c.key, false));
        EXPECT_TRUE(shows(button, kOn));
        c.checkOn();
    }
}

TEST_F(SettingPageTest, SwitchesShowTheStoredStateOnTheNextBattle) {
    data().setBgmEnable(false);
    data().setNotificationEnable(false);
    // References to the old battle are dropped first; the new scene is looked up once a frame has
    // run.
    scene_ = nullptr;
    game_ = nullptr;
    director()->replaceScene(MainGame::createScene());
    frames(1);
    scene_ = director()->getRunningScene();
    game_ = dynamic_cast<MainGame*>(scene_->getChildByTag(MainGame::kTag));
    ASSERT_NE(game_, nullptr);
    // The tab was not opened on this battle: the switches already exist and show the stored state.
    EXPECT_TRUE(shows(settingSwitch("BGM"), kOff));
    EXPECT_TRUE(shows(settingSwitch("SE"), kOn));
    EXPECT_TRUE(shows(settingSwitch("NOTIFICATION"), kOff));
}

TEST_F(SettingPageTest, StatisticsAreReadWhenTheTabOpens) {
    EXPECT_EQ(value("totalKillLabel"), "0体");
    EXPECT_EQ(value("totalCoinLabel"), "0コイン");
    EXPECT_EQ(value("totalTapLabel"), "1回");  // the fixture's returning player has tapped once
    EXPECT_EQ(value("totalEvolLabel"), "0回");
    EXPECT_EQ(value("criticalBonusLabel"), "0%");
    EXPECT_EQ(value("coinBonusLabel"), "0%");

    for (int i = 0; i < 1234; ++i) data().addTotalKillCount();
    data().addTotalCoinCount(ULLONG_MAX);  // far past 2^63: no minus sign, no wrap
    // 1 tap from the fixture + 998 = 999, the largest count without a separator.
    for (int i = 0; i < 998; ++i) data().addTotalTapCount();
    for (int i = 0; i < 12; ++i) data().addTotalEvolutionCount();
    EXPECT_EQ(value("totalKillLabel"), "0体") << "nothing changes while the tab stays open";

    openTab(kSettingTab);
    EXPECT_EQ(value("totalKillLabel"), "1,234体");
    EXPECT_EQ(value("totalCoinLabel"), "18,446,744,073,709,551,615コイン");
    EXPECT_EQ(value("totalTapLabel"), "999回") << "no separator under a thousand";
    EXPECT_EQ(value("totalEvolLabel"), "12回");
    // The bonuses are compared with what the battle itself reports, as this test does not fix
    // their values.
    EXPECT_EQ(value("criticalBonusLabel"), common::CommFunc::numberFormat(under().getCriticalBonus(), "%"));
    EXPECT_EQ(value("coinBonusLabel"), under().getCoinBonus());
}

}  // namespace
}  // namespace pagestest
