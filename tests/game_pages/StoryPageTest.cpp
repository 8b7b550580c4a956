// The story page on the real battle and the shipped story list: a row per episode, locked until seen,
// the ending behind the last conversation, and replays that run no follow-up.
#include "Layer/TextBox.h"
#include "Layer/TopMenu.h"
#include "PagesFixture.h"
#include "Scene/Ending.h"
#include "Scene/Opening.h"
#include "engine/scene/Label.h"

namespace pagestest {
namespace {

// Drives the story page inside a running battle: SetUp starts the battle and opens the story tab,
// so each test begins with the rows already built. Tests find rows by their conversation key, read
// them through labelText and enabledRows, and play them through chooseRow, which scrolls before it
// taps. The story logs in data() decide which rows are enabled, but the page does not follow a log
// that is set by hand. A test that sets one therefore calls under().setStory() or starts a new
// battle before it looks at the rows.
class StoryPageTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        runBattle();
        openTab(kStoryTab);
    }

    std::string labelText(Button* row, const char* name) {
        auto* label = row ? row->getChildByName<Label>(name) : nullptr;
        return label ? label->getString() : "<none>";
    }
    // The keys of the rows the player can choose.
    std::vector<std::string> enabledRows() {
        std::vector<std::string> keys;
        // Keys come back in the order of the scroll view's children, and the tests compare them as
        // ordered lists, so a change of row order fails them too. The cast passes over children
        // that are no buttons.
        for (const auto& child : pageScroll(kStoryTab)->getChildren())
            if (auto* row = dynamic_cast<Button*>(child.get()); row && row->isEnabled())
                keys.push_back(row->getName());
        return keys;
    }
    // Taps the row as a player would, after scrolling it into sight.
    void chooseRow(const std::string& key) {
        Button* row = storyRow(key);
        // ASSERT macros return from the function they stand in, so this helper has to stay void,
        // and a failure here ends the helper but not the test that called it.
        ASSERT_NE(row, nullptr) << key;
        ScrollView& scroll = *pageScroll(kStoryTab);
        scrollTo(scroll, *row);
        // The bottom of the list is the second try for a row that scrollTo did not bring into
        // sight. The tap follows only once the row is in sight, since a touch goes to a place on
        // the screen and not to a row.
        if (!inSight(*row, scroll)) scroll.jumpToBottom();
        ASSERT_TRUE(inSight(*row, scroll)) << key;
        tapNode(row);
    }
    // Gives the first conversation box on the overlay, or null when there is none, so tests use it
    // to prove absence as well. The pointer is borrowed from the overlay: look it up again after a
    // hide().
    TextBox* openBox() {
        for (const auto& child : game_->getOverlayLayer()->getChildren())
            if (auto* box = dynamic_cast<TextBox*>(child.get())) return box;
        return nullptr;
    }
};

TEST_F(StoryPageTest, NewGameShowsEveryEpisodeLockedButTheOpening) {
    const engine::ValueVector& episodes = game_->getRules().storyInfos;
    ScrollView* scroll = pageScroll(kStoryTab);
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(episodes.size(), 2u);
    // A float, so that the row arithmetic below is done in the same type as the sizes it is
    // compared with.
    const float n = static_cast<float>(episodes.size());
    const Size base = under().getUnderLayerBase()->getContentSize();
    EXPECT_EQ(scroll->getViewSize(), Size(base.width - 40, base.height - 45));
    const Size inner = scroll->getInnerContainerSize();
    EXPECT_FLOAT_EQ(inner.width, base.width - 40);
    // Room for one row more than there are episodes: with 3 episodes the inner height must be at
    // least 4 * 80 = 320.
    EXPECT_GE(inner.height, (n + 1) * 80);
    EXPECT_EQ(scroll->getChildrenCount(), episodes.size());

    for (int i = 0; i < static_cast<int>(episodes.size()); ++i) {
        const engine::ValueMap row = game_->getRules().getStoryInfo(i);
        const std::string key = row.at("key").asString();
        Button* button = storyRow(key);
        ASSERT_NE(button, nullptr) << key;
        // The tag is the row's index in the story table, which lets other tests go from a button
        // back to its data with getStoryInfo(getTag()).
        EXPECT_EQ(button->getTag(), i) << key;
        EXPECT_FLOAT_EQ(button->getPositionY(), inner.height - i * 80) << key << ": rows hang 80 apart";
        EXPECT_FLOAT_EQ(button->getPositionX(), (base.width - 40) * 0.5f) << key;
        // With no story log set, only the opening may be played. The other rows must hide both
        // name and title behind question marks.
        const bool opening = key == "opening";
        EXPECT_EQ(button->isEnabled(), opening) << key;
        EXPECT_EQ(labelText(button, "name"), opening ? row.at("name").asString() : "???") << key;
        EXPECT_EQ(labelText(button, "title"), opening ? row.at("title").asString() : "??????") << key;
    }
    EXPECT_EQ(storyRow("opening")->getTag(), 0);

    // A locked row claims no touch: nothing is replayed.
    chooseRow("chapter1_boss_before");
    // The tap did land on the locked row, since chooseRow scrolled there first, so the missing log
    // line and the missing box show that the row ignored it.
    EXPECT_FALSE(logged("UnderMenu::onStory"));
    EXPECT_EQ(openBox(), nullptr);
}

TEST_F(StoryPageTest, SeeingAConversationUnlocksItsRowWhileItIsOnScreen) {
    // Holding a RefPtr keeps the box valid for the test after hide() takes it off the screen.
    RefPtr<TextBox> box =
        TextBoxCreator::createLayer("chapter1_boss_before", false, ConversationPurpose::BossBefore);
    ASSERT_NE(box, nullptr);
    // No setStory() follows: starting the conversation must itself record the log and refresh the
    // open page, and the row is checked before the box closes.
    box->startText(*game_);
    ASSERT_NE(box->getParent(), nullptr);
    EXPECT_EQ(enabledRows(), (std::vector<std::string>{"opening", "chapter1_boss_before"}));
    const engine::ValueMap row = game_->getRules().getStoryInfo(storyRow("chapter1_boss_before")->getTag());
    EXPECT_EQ(labelText(storyRow("chapter1_boss_before"), "name"), row.at("name").asString());
    EXPECT_EQ(labelText(storyRow("chapter1_boss_before"), "title"), row.at("title").asString());
    box->hide();
    frames(1);
    EXPECT_TRUE(storyRow("chapter1_boss_before")->isEnabled()) << "nothing locks a row again";
}

TEST_F(StoryPageTest, EachLogUnlocksItsOwnRowAndTheLastConversationTheEnding) {
    // The cases build on each other, because logs set by earlier ones stay set. Each list
    // therefore repeats the rows unlocked so far, and the order of the cases matters. The last one
    // adds two rows with a single log: its own and the ending.
    struct Case {
        const char* seen;
        std::vector<std::string> enabled;
    } cases[] = {
        {"chapter2_stage_start", {"opening", "chapter2_stage_start"}},
        {"ending", {"opening", "chapter2_stage_start"}},  // watching the ending records nothing of it
        {"chapter10_boss_after_2", {"opening", "chapter2_stage_start", "chapter10_boss_after_2"}},
        {"chapter10_boss_after_3",
         {"opening", "chapter2_stage_start", "chapter10_boss_after_2", "chapter10_boss_after_3", "ending"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> before = enabledRows();
        data().setStoryLog(c.seen, true);
        EXPECT_EQ(enabledRows(), before) << c.seen << ": the page waits for its refresh";
        under().setStory();
        EXPECT_EQ(enabledRows(), c.enabled) << c.seen;
    }
    EXPECT_EQ(labelText(storyRow("ending"), "name"),
              game_->getRules().getStoryInfo(storyRow("ending")->getTag()).at("name").asString());
}

TEST_F(StoryPageTest, BeatingAChapterBossUnlocksTheNextChapterBeforeItIsTold) {
    // Stage 5 with nine kills: the chapter boss is due.
    while (data().getStage() < 5) data().nextStage();
    for (int i = 0; i < 9; ++i) data().addStageEnemyKill();
    // Takes critical hits out of the fight, so that chance has no part in the damage.
    game_->getRules().criticalRate = 0;
    game_->removeEnemies();
    game_->appearanceBoss();
    ASSERT_NE(openBox(), nullptr);
    // The conversation before the boss has to close first; the enemy is looked for only after that
    // and a second of play.
    openBox()->hide();
    advance(1);
    ASSERT_FALSE(game_->getEnemies().empty());
    // One point more than the boss has left, so a single hit is enough. The cast comes before the
    // addition, which is then done in long double.
    game_->showDamageLabel(static_cast<long double>(game_->getState().getEnemyHp()) + 1, 600);
    advance(0.75f);

    TextBox* after = openBox();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->conversationKey, "chapter1_boss_after");
    under().setStory();
    EXPECT_TRUE(storyRow("chapter1_boss_after")->isEnabled());
    EXPECT_TRUE(storyRow("chapter2_stage_start")->isEnabled()) << "told only after the success dialog";
    EXPECT_FALSE(storyRow("chapter2_boss_before")->isEnabled());
}

TEST_F(StoryPageTest, ReplayFromThePageRunsNoFollowUp) {
    while (data().getStage() < 6) data().nextStage();  // chapter 2's fellow is due
    // In battle these two have consequences, a fellow joining and a boss appearing, which makes
    // them the ones to replay here.
    for (const char* key : {"chapter2_stage_start", "chapter1_boss_before"}) data().setStoryLog(key, true);
    under().setStory();
    Node* fellows = game_->getFellowsNode();
    // Fellow 2 must still be absent, or its joining could not show as a change in the count below.
    ASSERT_EQ(fellows->getChildByTag(2), nullptr);
    const size_t fellowCount = fellows->getChildrenCount();
    const size_t enemyCount = game_->getEnemies().size();

    for (const char* key : {"chapter2_stage_start", "chapter1_boss_before"}) {
        // Both records are emptied for each row, so the second pass cannot be satisfied by the
        // first row's log line or sound.
        logLines_.clear();
        audio_->effects.clear();
        chooseRow(key);
        EXPECT_TRUE(logged(std::string("UnderMenu::onStory ") + key));
        ASSERT_EQ(audio_->effects.size(), 1u) << key;
        EXPECT_EQ(audio_->effects[0].path, "sounds/button.mp3") << key;
        TextBox* box = openBox();
        ASSERT_NE(box, nullptr) << key;
        EXPECT_EQ(box->conversationKey, key);
        EXPECT_FALSE(box->followUp) << key;
        box->hide();
        // A follow-up would come after the box closes, so play runs on for a second before the
        // counts are compared with those taken earlier.
        advance(1);
        EXPECT_EQ(openBox(), nullptr) << key;
        EXPECT_EQ(fellows->getChildrenCount(), fellowCount) << key << ": no fellow joins";
        EXPECT_EQ(game_->getEnemies().size(), enemyCount) << key << ": no boss comes";
        EXPECT_FALSE(game_->getTopMenu()->isBossTimerRunning()) << key;
        EXPECT_FALSE(game_->isBossFight()) << key;
    }
}

TEST_F(StoryPageTest, OnlyTheEndOfATouchChoosesARow) {
    Button* row = storyRow("opening");
    const Size& size = row->getContentSize();
    const Vec2 point = row->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
    // Began and ended carry the same touch id and point, so they make one tap. The frames between
    // them would expose a row that already reacts to the press.
    dispatcher().dispatchTouchBegan(1, point);
    frames(2);
    EXPECT_FALSE(logged("UnderMenu::onStory"));
    EXPECT_EQ(director()->getRunningScene(), scene_.get());
    dispatcher().dispatchTouchEnded(1, point);
    frames(1);
    EXPECT_TRUE(logged("UnderMenu::onStory opening"));
}

TEST_F(StoryPageTest, TheOpeningAndEndingRowsLeaveForTheirScenes) {
    chooseRow("opening");
    frames(1);
    Scene* running = director()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_NE(running, scene_.get());
    EXPECT_NE(dynamic_cast<Opening*>(running->getChildByTag(Opening::kTag)), nullptr);

    // Back in a new battle, with the whole story seen.
    game_ = nullptr;
    // Lets go of the battle that was left, so that the fixture's handles do not keep naming it
    // while a new one is made.
    scene_ = nullptr;
    // Set before the new battle is created, because this test calls no setStory() and relies on
    // the page being built with the log in place.
    data().setStoryLog("chapter10_boss_after_3", true);
    director()->replaceScene(MainGame::createScene());
    // A frame is run so that the replacement has happened before the running scene is read.
    frames(1);
    scene_ = director()->getRunningScene();
    game_ = dynamic_cast<MainGame*>(scene_->getChildByTag(MainGame::kTag));
    ASSERT_NE(game_, nullptr);
    openTab(kStoryTab);
    ASSERT_TRUE(storyRow("ending")->isEnabled());
    chooseRow("ending");  // the last row: it scrolls clear of the tab bar
    frames(1);
    running = director()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_NE(dynamic_cast<Ending*>(running->getChildByTag(Ending::kTag)), nullptr);
}

}  // namespace
}  // namespace pagestest
