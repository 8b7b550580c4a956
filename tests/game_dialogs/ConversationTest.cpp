// Conversations of the shipped story on the real battle: who stands on the box's stage, and what
// the battle does when a conversation closes, purpose by purpose.
#include <functional>

#include "Dialog/BossSuccessDialog.h"
#include "Dialog/CharacterDetailDialog.h"
#include "Dialog/CommonDialog.h"
#include "DialogFixture.h"
#include "Layer/TextBox.h"
#include "Layer/TopMenu.h"
#include "Scene/Ending.h"
#include "character/EnemyCharacter.h"
#include "common/Sounds.h"

using namespace dialogtest;

namespace {

// Opens conversations from the shipped resources over the real battle and closes them to see what
// the battle does next. A box gets a key, a purpose and a follow-up flag: the purpose selects what
// happens on closing, and the flag tells whether it happens at all. The result is read from the
// overlay, the enemies, the fellows, the boss timer, the music or the running scene.
class ConversationTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Has to come before runBattle, so the battle is built with the shipped resources already
        // in the search path.
        FileUtils::getInstance()->setSearchPaths({MT_SOURCE_DIR "/Resources"});
        runBattle();
    }
    RefPtr<TextBox> open(const std::string& key, bool followUp, ConversationPurpose purpose) {
        RefPtr<TextBox> box = TextBoxCreator::createLayer(key, followUp, purpose);
        EXPECT_NE(box, nullptr);
        // EXPECT_NE does not stop the function, so a box that could not be created is skipped here
        // and handed back as null.
        if (box) box->startText(battle());
        return box;
    }
    std::string music(const char* name) const { return common::Sounds::getBgmPath(name).asString(); }
    template <class T>
    T* topDialog() const {
        return overlay_->getChildren().empty() ? nullptr
                                               : dynamic_cast<T*>(overlay_->getChildren().back().get());
    }
};

// The figures are children named after their speakers. At the first line both exist, but only the
// boss is visible, since the hero has not spoken yet. At the last line the hero speaks and the
// boss stays in view as the grey listener.
TEST_F(ConversationTest, EachSpeakerStandsOnceAndTheListenerIsGrey) {
    RefPtr<TextBox> box = open("chapter1_boss_before", false, ConversationPurpose::BossBefore);
    Node* stage = box->getCharaPosition();
    ASSERT_NE(stage->getChildByName("boss1"), nullptr);
    ASSERT_NE(stage->getChildByName("1"), nullptr);
    EXPECT_EQ(stage->getChildrenCount(), 2u) << "each character once, however many lines name it";
    EXPECT_TRUE(stage->getChildByName("boss1")->isVisible());
    EXPECT_FALSE(stage->getChildByName("1")->isVisible());
    EXPECT_EQ(stage->getChildByName("boss1")->getColor(), Color3B::WHITE);

    // Jumps to the last line without passing through the lines between.
    box->onSkip(nullptr);  // the last line: the boss stands while the hero speaks
    EXPECT_TRUE(stage->getChildByName("boss1")->isVisible());
    EXPECT_EQ(stage->getChildByName("boss1")->getColor(), Color3B::GRAY);
    EXPECT_FLOAT_EQ(stage->getChildByName("boss1")->getScale(), 1.5f);

    // Only the reference to the first box is replaced. This conversation brings in a speaker named
    // by a word instead of a number, which must get a figure too and be reported in the log.
    box = open("tutorial_before", false, ConversationPurpose::TutorialBefore);
    EXPECT_NE(box->getCharaPosition()->getChildByName("other-chara-elder"), nullptr);
    EXPECT_TRUE(logged("その他のキャラクター"));
}

// Four purposes run one after another on a single battle, so each part has to undo what would
// disturb the next: a running boss clock or an open dialog.
TEST_F(ConversationTest, ClosingRunsThePurposeFollowUpOnTheBattle) {
    TopMenu* top = mainGame_->getTopMenu();

    // Before a chapter boss: the boss comes with its alert and timer.
    size_t enemies = mainGame_->getEnemies().size();
    RefPtr<TextBox> box = open("chapter1_boss_before", true, ConversationPurpose::BossBefore);
    // Showing the conversation must not start the fight; closing it does.
    EXPECT_FALSE(top->isBossTimerRunning());
    box->hide();
    EXPECT_GT(mainGame_->getEnemies().size(), enemies);
    EXPECT_TRUE(top->isBossTimerRunning());
    EXPECT_EQ(audio_->currentMusic(), music("bgm_boss"));
    // Without this stop the clock would still be running when the final boss is checked, and that
    // check would pass without a new start.
    mainGame_->getState().stopBossClock();

    // After it: the success dialog, which the conversation's own pause must not block.
    box = open("chapter1_boss_after", true, ConversationPurpose::BossAfter);
    box->hide();
    ASSERT_EQ(overlay_->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<BossSuccessDialog*>(overlay_->getChildren().front().get()), nullptr);
    EXPECT_TRUE(mainGame_->isBattlePaused()) << "now held by the success dialog";
    // Taking the dialog off the overlay must release its pause even though its hide was not
    // called.
    overlay_->removeAllChildren();
    EXPECT_FALSE(mainGame_->isBattlePaused());

    // Before the final bosses: the last boss music.
    box = open("chapter10_boss_before", true, ConversationPurpose::FinalBefore);
    box->hide();
    EXPECT_TRUE(top->isBossTimerRunning());
    EXPECT_EQ(audio_->currentMusic(), music("bgm_lastboss"));
    mainGame_->getState().stopBossClock();

    // After the last final boss: the ending scene takes over at the next frame.
    box = open("chapter10_boss_after_3", true, ConversationPurpose::Ending);
    box->hide();
    // The change of scene takes effect in the main loop, so one frame has to pass before the
    // running scene is asked for.
    Director::getInstance()->mainLoop(1.0f / 60);
    Scene* running = Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_NE(dynamic_cast<Ending*>(running->getChildByTag(2)), nullptr);
}

// Key and purpose are the same both times and only the follow-up flag differs, so the flag alone
// decides whether fellow 2 joins and is introduced.
TEST_F(ConversationTest, AStageStartStoryBringsItsFellowOnlyWhenItIsNotAReplay) {
    common::DataManager* data = common::DataManager::getInstance();
    while (data->getStage() < 6) data->nextStage();
    Node* fellows = mainGame_->getFellowsNode();
    ASSERT_NE(fellows, nullptr);
    // The fellow must not be there beforehand, or the last check would prove nothing.
    ASSERT_EQ(fellows->getChildByTag(2), nullptr);

    RefPtr<TextBox> box = open("chapter2_stage_start", false, ConversationPurpose::StageStart);
    box->hide();
    EXPECT_EQ(fellows->getChildByTag(2), nullptr) << "a replay from the story page brings nobody";

    box = open("chapter2_stage_start", true, ConversationPurpose::StageStart);
    box->hide();
    EXPECT_NE(fellows->getChildByTag(2), nullptr);
    // The newcomer is introduced in its detail dialog.
    ASSERT_EQ(overlay_->getChildrenCount(), 1u);
    auto* detail = dynamic_cast<CharacterDetailDialog*>(overlay_->getChildren().front().get());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->charaId, 2);
}

// Nine purposes in three ways make 27 rounds, each on a battle of its own. A conversation that
// cannot be shown must still lead to what its purpose asks for, or a missing text would leave the
// player without the boss, the dialog or the ending that comes next.
TEST_F(ConversationTest, EachPurposeFollowsUpAlikeWhetherItsTextWasReadOrIsMissing) {
    // Set anew in every round, as the battle is rebuilt. The lambdas capture it by reference and
    // so see the current menu.
    TopMenu* top = nullptr;
    auto expectBoss = [&](const char* musicName) {
        ASSERT_FALSE(mainGame_->getEnemies().empty());
        // back() is the enemy added last, so this looks at the newcomer and not at others already
        // in the battle.
        EXPECT_EQ(mainGame_->getEnemies().back()->getCharaInfo().at("id").asString(), "boss1");
        EXPECT_TRUE(top->isBossTimerRunning());
        EXPECT_EQ(audio_->currentMusic(), music(musicName));
    };
    struct Case {
        ConversationPurpose purpose;
        const char* key;
        // The lowest stage the save must have reached before the conversation is opened.
        int stage;
        // Runs once the conversation is over. A failed ASSERT inside leaves only this function,
        // and the remaining rounds still run.
        std::function<void()> expect;
    };
    const Case cases[] = {
        {ConversationPurpose::StageStart, "chapter2_stage_start", 6,
         [&] {
             EXPECT_NE(mainGame_->getFellowsNode()->getChildByTag(2), nullptr) << "the newcomer joins";
             auto* detail = topDialog<CharacterDetailDialog>();
             ASSERT_NE(detail, nullptr) << "and is introduced";
             EXPECT_EQ(detail->charaId, 2);
             EXPECT_TRUE(mainGame_->isBattlePaused());
         }},
        {ConversationPurpose::BossBefore, "chapter1_boss_before", 5, [&] { expectBoss("bgm_boss"); }},
        {ConversationPurpose::BossAfter, "chapter1_boss_after", 6,
         [&] { EXPECT_NE(topDialog<BossSuccessDialog>(), nullptr); }},
        {ConversationPurpose::FinalBefore, "chapter10_boss_before", 1, [&] { expectBoss("bgm_lastboss"); }},
        {ConversationPurpose::FinalAfter1, "chapter10_boss_after_1", 1, [&] { expectBoss("bgm_lastboss"); }},
        {ConversationPurpose::FinalAfter2, "chapter10_boss_after_2", 1, [&] { expectBoss("bgm_lastboss"); }},
        {ConversationPurpose::Ending, "chapter10_boss_after_3", 1,
         [&] {
             Director::getInstance()->mainLoop(kFrame);
             Scene* running = Director::getInstance()->getRunningScene();
             ASSERT_NE(running, nullptr);
             EXPECT_NE(dynamic_cast<Ending*>(running->getChildByTag(Ending::kTag)), nullptr);
         }},
        {ConversationPurpose::TutorialBefore, "tutorial_before", 1,
         [&] {
             auto* message = topDialog<CommonDialog>();
             ASSERT_NE(message, nullptr);
             EXPECT_EQ(message->textKey, "tutorial_1");
         }},
        {ConversationPurpose::TutorialAfter, "tutorial_after", 1,
         [&] {
             // This purpose opens nothing: no dialog, no boss and no pause may remain.
             EXPECT_EQ(overlay_->getChildrenCount(), 0u);
             EXPECT_FALSE(top->isBossTimerRunning());
             EXPECT_FALSE(mainGame_->isBattlePaused());
         }},
    };
    enum class Way { Read, NoStoryEntry, NoText };
    bool first = true;
    for (const Case& c : cases) {
        for (Way way : {Way::Read, Way::NoStoryEntry, Way::NoText}) {
            SCOPED_TRACE(std::string(c.key) + (way == Way::Read           ? ", read to its end"
                                               : way == Way::NoStoryEntry ? ", no story entry"
                                                                          : ", no text"));
            // The test framework calls SetUp once before the body and TearDown once after it. The
            // first round therefore uses the battle already there, and later rounds rebuild it by
            // hand, which keeps the calls in pairs.
            if (!first) {
                TearDown();
                SetUp();
            }
            first = false;
            while (common::DataManager::getInstance()->getStage() < c.stage)
                common::DataManager::getInstance()->nextStage();
            top = mainGame_->getTopMenu();
            const char* key = way == Way::Read           ? c.key
                              : way == Way::NoStoryEntry ? ""
                                                         : "no_such_conversation";
            // Goes through the battle's own entry point, not the open helper, because the battle
            // has to cope when there is no conversation to show.
            mainGame_->openConversation(key, c.purpose);
            if (way == Way::Read) {
                auto* box = topDialog<TextBox>();
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->conversationKey, c.key);
                box->hide();
            }
            // After reading, the box was hidden just above; in the other two ways openConversation
            // itself must leave none behind.
            ASSERT_EQ(topDialog<TextBox>(), nullptr) << "the conversation has closed";
            c.expect();
        }
    }
}

}  // namespace
