// The character detail dialog on the real battle: its texts at different evolutions, the figure and
// its strikes, the three share buttons' host calls, and the dia a new fellow's first share pays.
#include <gmock/gmock.h>

#include "DetailFixture.h"
#include "Dialog/CharacterDetailDialog.h"
#include "Dialog/CommonDialog.h"
#include "Dialog/ShareDialog.h"
#include "Layer/TopMenu.h"
#include "character/CharacterArmature.h"
#include "common/PointManager.h"
#include "engine/armature/ArmatureAnimation.h"

using namespace detailtest;
using ::testing::EndsWith;

namespace {

// Opens the character detail dialog over a running battle, works it by taps and button presses,
// and compares its labels, the recorded host calls and the dia wallet with what is expected. A
// character's evolution, level and power are stored before its dialog is opened. The newFellow
// flag given to open decides the rest: with it the dialog greets, holds the battle and owes one
// dia for a share, without it the dialog only shows and shares. Delays are checked by advancing
// virtual time to just before and just after the moment.
class CharacterDetailTest : public DetailTest {
protected:
    void SetUp() override {
        DetailTest::SetUp();
        // Fellow 2 joins at stage 6: the battle then knows its row.
        runBattleAtStage(6);
    }
    // The local reference ends on return, and the dialog then lives on as a child of the overlay.
    // The returned pointer is good only until the dialog closes or the overlay is emptied. On a
    // failed creation it returns null, so callers assert before using it.
    CharacterDetailDialog* open(int id, bool newFellow) {
        RefPtr<CharacterDetailDialog> dialog = CharacterDetailDialogCreator::createLayer(id, newFellow);
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        dialog->show(*battle_);
        return dialog.get();
    }
    // A missing label gives a text that matches no row, so the test fails with a readable message
    // instead of reading through null.
    std::string text(Label* label) const { return label ? label->getString() : "<no label>"; }
};

TEST_F(CharacterDetailTest, ShowsTheCharactersTextsAtItsEvolution) {
    struct Case {
        int id;
        int evolution;
        int level;
        long double power;  // 0: never stored, the row's default
        const char* levelText;
        const char* evolText;
        const char* powerText;
        const char* skillName;
        const char* skillDescription;
        const char* copyPicture;
        size_t motions;
    };
    // Large powers are cut, not rounded, to one decimal of their unit: 98765.4 is 9.87 times 万
    // (10,000) and shows as 9.8万, and 123456789.9 is 1.23 times 億 (100,000,000) and shows as 1.2億.
    // Evolution also changes the skill text, from 20 taps to 45 for character 1 and from 10
    // seconds to 20 for character 2.
    const Case cases[] = {
        {1, 1, 1, 0, "1", "1 / 5", "1", "ミケにゃんスラッシュ",
         "ミケの必殺斬り！ タップ20回分のダメージを一撃でおみまいするよ", "copy/copy_01.png", 3},
        {1, 3, 57, 123456789.9L, "57", "3 / 5", "1.2億", "ミケにゃんスラッシュ",
         "ミケの必殺斬り！ タップ45回分のダメージを一撃でおみまいするよ", "copy/copy_01.png", 4},
        {2, 1, 1, 0, "1", "1 / 5", "5", "ど根性パワー", "10秒のあいだ 仲間みんなの攻撃力が2倍になるぞ！",
         "copy/copy_02.png", 1},
        {2, 5, 1000, 98765.4L, "1000", "5 / 5", "9.8万", "ど根性パワー",
         "20秒のあいだ 仲間みんなの攻撃力が2倍になるぞ！", "copy/copy_02.png", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("character " + std::to_string(c.id) + " at evolution " + std::to_string(c.evolution));
        data()->setEvolutionNo(c.id, c.evolution);
        data()->setLevel(c.id, c.level);
        // Rows share one store, so a row that expects the default power has to come before the row
        // that stores one for the same character.
        if (c.power > 0) data()->setPower(c.id, c.power);

        CharacterDetailDialog* dialog = open(c.id, false);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(text(dialog->getLevelLabel()), c.levelText);
        EXPECT_EQ(text(dialog->getEvolLabel()), c.evolText);
        EXPECT_EQ(text(dialog->getPowerLabel()), c.powerText);
        EXPECT_EQ(text(dialog->getSkillTitleLabel()), c.skillName);
        EXPECT_EQ(text(dialog->getSkillDescriptionLabel()), c.skillDescription);
        ASSERT_NE(dialog->getCharaCopy()->getTexture(), nullptr);
        EXPECT_THAT(dialog->getCharaCopy()->getTexture()->getPath(), EndsWith(c.copyPicture));
        EXPECT_EQ(dialog->motions.size(), c.motions);

        CharacterArmature* figure = dialog->getCharacter();
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->getParent(), dialog->getCharaPosition());
        const Size& stage = dialog->getCharaPosition()->getContentSize();
        EXPECT_EQ(figure->getPosition(), Vec2(stage.width * 0.5f, stage.height * 0.4f));
        EXPECT_FLOAT_EQ(figure->getScale(), 1.0f);

        // From the strengthening page: no greeting, no invitation, and the battle goes on.
        EXPECT_FALSE(dialog->getNewFellowMsg()->isVisible());
        EXPECT_FALSE(dialog->getNewFellowShareMsg()->isVisible());
        EXPECT_FALSE(battle_->isBattlePaused());
        for (Label* label : {dialog->getLevelTitleLabel(), dialog->getEvolTitleLabel(),
                             dialog->getPowerTitleLabel(), dialog->getSkillTitleLabel(),
                             dialog->getLevelLabel(), dialog->getEvolLabel(), dialog->getPowerLabel()})
            EXPECT_FLOAT_EQ(label->getScale(), 0.55f);
        EXPECT_FLOAT_EQ(dialog->getSkillDescriptionLabel()->getScale(), 0.45f);
        // Takes the dialog away so the next row opens on an empty overlay. The dialog and figure
        // pointers of this round must not be used after it.
        overlay_->removeAllChildren();
    }
}

TEST_F(CharacterDetailTest, EveryTouchStrikesAndTheFigureStandsAgainAfterItsDelay) {
    data()->setEvolutionNo(1, 2);
    CharacterDetailDialog* hero = open(1, false);
    ASSERT_NE(hero, nullptr);
    // At once, before the open animation has finished, anywhere on the dialog.
    tap(Vec2(20, 1100));
    const std::string struck = hero->getCharacter()->getAnimation()->getCurrentMovementID();
    // Which of the three strikes comes is left open, so any of them passes.
    EXPECT_THAT(struck, ::testing::AnyOf("attack1", "attack2", "attack3"));
    // Three seconds cover both the strike and the delay after it.
    advance(3.0f);
    EXPECT_EQ(hero->getCharacter()->getAnimation()->getCurrentMovementID(), "stand");
    // Touches stay with the dialog: the field below counts no tap.
    EXPECT_EQ(data()->getTotalTapCount(), 1u);
    overlay_->removeAllChildren();

    CharacterDetailDialog* fellow = open(2, false);
    ASSERT_NE(fellow, nullptr);
    tap(Vec2(320, 600));
    // Character 2 has a single motion in the table above, so its strike is known by name.
    EXPECT_EQ(fellow->getCharacter()->getAnimation()->getCurrentMovementID(), "attack");
    advance(3.0f);
    EXPECT_EQ(fellow->getCharacter()->getAnimation()->getCurrentMovementID(), "stand");
}

TEST_F(CharacterDetailTest, EachShareButtonSendsTheTextAndTheCharactersPicture) {
    data()->setEvolutionNo(2, 3);
    CharacterDetailDialog* dialog = open(2, false);
    ASSERT_NE(dialog, nullptr);
    // The Android link ends in "100%", so the text has to reach the host as it is, without being
    // read as a format string.
    const std::string android = std::string("ミケトルーパーズvsギアノイド\n【Android】 ") + kAndroidLink;
    const std::string both =
        std::string("ミケトルーパーズvsギアノイド\n【iOS】 ") + kIosLink + " \n【Android】 " + kAndroidLink;
    struct Case {
        int tag;
        bool iosRelease;
        // Refers to one of the two strings built above, which outlive the table.
        const std::string& text;
        const char* target;
    };
    const Case cases[] = {
        {CharacterDetailDialog::kShareLine, false, android, "line.android"},
        {CharacterDetailDialog::kShareFacebook, false, android, "com.facebook.katana"},
        {CharacterDetailDialog::kShareTwitter, false, android, "com.twitter"},
        {CharacterDetailDialog::kShareTwitter, true, both, "com.twitter"},
    };
    size_t shares = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + (c.iosRelease ? " with iOS" : ""));
        // Set when the dialog is already open, so onSns has to read the flag at the moment of the
        // press. The last row shows it: the same button now sends both links.
        AdTarn::isIosRelease = c.iosRelease;
        audio_->effects.clear();
        // No wait for the open animation.
        press(dialog, "onSns", c.tag);
        auto calls = hostCalls("snsPost");
        // The recorder is not cleared between rows, so the count has to grow by exactly one with
        // each press.
        ASSERT_EQ(calls.size(), ++shares);
        EXPECT_EQ(calls.back().classPath, kHostClass);
        EXPECT_EQ(calls.back().signature, "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
        EXPECT_EQ(calls.back().args,
                  (HostArgs{c.text, std::string("share/cara02_03.png"), std::string(c.target)}));
        EXPECT_TRUE(calls.back().found);
        EXPECT_EQ(effectsPlayed(), std::vector<std::string>{effect("button")});
    }
    EXPECT_TRUE(logged("CharacterDetailDialog::onSns"));
    EXPECT_TRUE(logged("ツイート画像パス:share/cara02_03.png"));
    // The desktop host opened each service's share page.
    EXPECT_EQ(launched_.size(), shares);
    // The detail dialog stays open, and from the strengthening page a share pays nothing.
    EXPECT_EQ(topDialog<CharacterDetailDialog>(), dialog);
    EXPECT_EQ(common::PointManager::getPointCount(), 0);
    // A reward message would appear 0.8 seconds after the share, so a full second proves that none
    // is on its way.
    advance(1.0f);
    EXPECT_EQ(countDialogs<CommonDialog>(), 0u);
}

TEST_F(CharacterDetailTest, ANewFellowsFirstSharePaysOneDiaAndItsMessage) {
    CharacterDetailDialog* dialog = open(2, true);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->getNewFellowMsg()->isVisible());
    EXPECT_TRUE(dialog->getNewFellowShareMsg()->isVisible());
    EXPECT_TRUE(battle_->isBattlePaused());

    press(dialog, "onSns", CharacterDetailDialog::kShareFacebook);
    EXPECT_EQ(common::PointManager::getPointCount(), 1);
    EXPECT_EQ(battle_->getTopMenu()->getDiaLabel()->getString(), "1個");
    // Paying uses up only this flag. The mark of a new fellow stays, and closing a dialog that has
    // already paid still leads to the review request.
    EXPECT_FALSE(dialog->shareRewardPending);
    EXPECT_TRUE(dialog->openedForNewFellow);
    // The dia is in the wallet at once and only the message is delayed: 0.75 seconds is still too
    // early, 0.85 is past it.
    advance(0.75f);
    EXPECT_EQ(countDialogs<CommonDialog>(), 0u) << "the message waits 0.8 seconds";
    advance(0.1f);
    CommonDialog* message = topDialog<CommonDialog>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->textKey, "unity_ads_receive_callback");

    // A second share, once the message is closed, goes out but pays nothing.
    advance(0.7f);
    press(message, "onClose");
    ASSERT_EQ(countDialogs<CommonDialog>(), 0u);
    press(dialog, "onSns", CharacterDetailDialog::kShareLine);
    EXPECT_EQ(hostCallCount("snsPost"), 2u);
    EXPECT_EQ(common::PointManager::getPointCount(), 1);
    // Longer than the 0.8 seconds of the first message, so a second one would have shown by now.
    advance(1.0f);
    EXPECT_EQ(countDialogs<CommonDialog>(), 0u);
}

TEST_F(CharacterDetailTest, AnUnknownButtonSharesNothingButStillPaysThePendingDia) {
    CharacterDetailDialog* dialog = open(2, true);
    ASSERT_NE(dialog, nullptr);
    RefPtr<Node> stray = Node::create();
    stray->setTag(9);
    // Called directly with a node whose tag belongs to no share button. The payment hangs on the
    // pending flag, not on a call having reached the host.
    dialog->onSns(stray.get());
    EXPECT_EQ(hostCallCount("snsPost"), 0u);
    EXPECT_EQ(common::PointManager::getPointCount(), 1);
}

// Only the first %d, plain or with a short zero-padded width, takes the evolution: 3 in %02d gives
// 03. A doubled percent sign becomes one, and everything else is copied as it stands, including a
// second %d and the overlong width 0999.
TEST_F(CharacterDetailTest, SharePicturePathsFillOnlyTheirNumber) {
    struct Case {
        const char* format;
        int evolution;
        const char* path;
    };
    const Case cases[] = {
        {"share/cara01_%02d.png", 3, "share/cara01_03.png"},
        {"share/cara01_%d.png", 12, "share/cara01_12.png"},
        {"share/%s_%n_%d.png", 2, "share/%s_%n_2.png"},  // no other conversion is ever run
        {"share/100%%_%d_%d.png", 4, "share/100%_4_%d.png"},
        {"share/%0999d.png", 1, "share/%0999d.png"},
        {"share/plain.png", 5, "share/plain.png"},
    };
    for (const Case& c : cases) {
        // The picture path is the only entry the function needs from a character's row.
        ValueMap row{{"shareImagePath", Value(c.format)}};
        EXPECT_EQ(CharacterDetailDialog::shareImagePathFor(row, c.evolution), c.path) << c.format;
    }
}

TEST_F(CharacterDetailTest, CloseWaitsForTheOpenAnimationAndGivesBackOnlyItsOwnPause) {
    CharacterDetailDialog* dialog = open(2, true);
    ASSERT_NE(dialog, nullptr);
    // Another owner holds the battle too: the dialog must not end that pause.
    int otherOwner = 0;
    battle_->holdBattle(&otherOwner);

    // Pressed right after opening, the close is ignored and not remembered: the dialog is still
    // there until it is pressed again 0.7 seconds later.
    press(dialog, "onClose");
    EXPECT_EQ(countDialogs<CharacterDetailDialog>(), 1u) << "not ready yet";
    advance(0.7f);
    audio_->effects.clear();
    press(dialog, "onClose");
    EXPECT_EQ(countDialogs<CharacterDetailDialog>(), 0u);
    EXPECT_TRUE(effectsPlayed().empty()) << "closing plays no sound";
    // The dialog has given up its own hold, and the battle stays paused for the other owner alone.
    EXPECT_TRUE(battle_->isBattlePaused());
    battle_->releaseBattle(&otherOwner);
    // This would fail if the closed dialog had left its hold behind, since the battle runs again
    // only when no owner is left.
    EXPECT_FALSE(battle_->isBattlePaused());
}

}  // namespace
