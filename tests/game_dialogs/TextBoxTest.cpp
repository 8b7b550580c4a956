// The conversation box: taps before it is touchable, the reveal at twenty letters a second, skip,
// the lines' timelines (present or not), closing once, and who can stand on its stage.
#include <optional>

#include "Dialog/CommonDialog.h"
#include "DialogFixture.h"
#include "Layer/TextBox.h"
#include "common/DataManager.h"
#include "common/Sounds.h"

using namespace dialogtest;

namespace {

// Opens conversations by key on a plain battle and drives them with frames, taps and presses of
// the skip callback. A tap while a line is being revealed completes it; a tap on a complete line
// moves on or, on the last line, closes the box. Taps do nothing while the box is opening or a
// line's timeline runs, whereas skip works at both times. Closing detaches the box, brings the
// music back and, if asked for, tells the battle what follows.
class TextBoxTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        runPlainBattle();
    }
    // EXPECT is used because a GoogleTest ASSERT cannot return from a function with a result, so
    // the null check guards startText instead. The returned RefPtr keeps the box alive after it
    // closes, which lets tests ask a closed box for its parent.
    RefPtr<TextBox> open(const std::string& key, bool followUp = false,
                         ConversationPurpose purpose = ConversationPurpose::TutorialAfter) {
        RefPtr<TextBox> box = TextBoxCreator::createLayer(key, followUp, purpose);
        EXPECT_NE(box, nullptr);
        if (box) box->startText(battle());
        return box;
    }
    // Counts the letter sprites visible now. A letter without a sprite counts as hidden, so
    // comparing the count with getStringLength needs a line where every letter has one.
    static size_t visibleLetters(TextBox& box) {
        Label* label = box.getContentsLabel();
        size_t shown = 0;
        for (size_t i = 0; i < label->getStringLength(); ++i) {
            if (Sprite* letter = label->getLetter(i); letter && letter->isVisible()) ++shown;
        }
        return shown;
    }
    size_t effectCount(const char* name) const {
        size_t count = 0;
        for (const auto& path : effectsPlayed()) count += path == common::Sounds::getSePath(name).asString();
        return count;
    }
    void tapBox() { tap(Vec2(320, 700)); }
};

TEST_F(TextBoxTest, TapsWaitForTheOpeningThenCompleteTheLineThenAdvance) {
    RefPtr<TextBox> box = open("forty_letters");
    ASSERT_EQ(box->getParent(), overlay_.get());
    EXPECT_EQ(box->lineIndex, 1);

    frames(10);
    tapBox();
    EXPECT_FALSE(box->touchEnabled);
    EXPECT_FALSE(box->fullyShown) << "a tap in the first 0.7 s is dropped";
    EXPECT_EQ(effectCount("button"), 0u);

    frames(32);  // 0.7 s
    EXPECT_TRUE(box->touchEnabled);
    // At one letter per 0.05 s, about 15 of the 40 letters are out by now, so the next tap meets a
    // reveal still in progress.
    EXPECT_LT(visibleLetters(*box), 40u);
    tapBox();
    EXPECT_TRUE(box->fullyShown);
    EXPECT_EQ(box->lineIndex, 1) << "the first tap only shows the rest of the line";
    EXPECT_EQ(visibleLetters(*box), 40u);
    EXPECT_TRUE(logged("まだ表示されてなかったので全表示"));

    // At least 162 frames, or 2.7 s, will have passed since opening. That is beyond the 1.95 s the
    // reveal needs, so a leftover letter would have logged the end by then.
    frames(120);  // the reveal's pending letters must not finish the line a second time
    EXPECT_FALSE(logged("表示終わり"));

    tapBox();
    EXPECT_EQ(box->lineIndex, 2);
    EXPECT_EQ(box->getContentsLabel()->getString(), "つぎ");
    EXPECT_TRUE(logged("次のテキストへ"));
    // One sound for completing the line and one for moving on; the dropped tap added none.
    EXPECT_EQ(effectCount("button"), 2u);
}

TEST_F(TextBoxTest, AFortyLetterLineCompletesByItselfAfterOnePointNineFiveSeconds) {
    RefPtr<TextBox> box = open("forty_letters");
    Label* contents = box->getContentsLabel();
    ASSERT_EQ(contents->getStringLength(), 40u);
    EXPECT_EQ(visibleLetters(*box), 0u);

    frames(1);
    EXPECT_EQ(visibleLetters(*box), 1u);
    frames(115);  // 1.933 s
    EXPECT_FALSE(box->fullyShown);
    EXPECT_FALSE(contents->getLetter(39)->isVisible());
    EXPECT_EQ(box->getNextArrow()->getOpacity(), 0);

    frames(1);  // 1.95 s: the last letter waited 39 × 0.05 s
    EXPECT_TRUE(box->fullyShown);
    EXPECT_EQ(visibleLetters(*box), 40u);
    EXPECT_TRUE(logged("表示終わり"));
    frames(6);
    EXPECT_EQ(box->getNextArrow()->getOpacity(), 255) << "the arrow blinks in";
    EXPECT_EQ(box->lineIndex, 1) << "completing a line does not advance it";
}

TEST_F(TextBoxTest, SkipJumpsToTheLastLineCompleteAndASecondSkipCloses) {
    RefPtr<TextBox> box = open("ten_lines");
    advance(0.7f);
    tapBox();
    ASSERT_EQ(box->lineIndex, 2);

    press(box, "onSkip");
    EXPECT_EQ(box->lineIndex, 10);
    EXPECT_EQ(box->getContentsLabel()->getString(), "せりふ10");
    EXPECT_EQ(box->getNameLabel()->getString(), "はなしびと10");
    EXPECT_TRUE(box->fullyShown);
    EXPECT_EQ(visibleLetters(*box), box->getContentsLabel()->getStringLength());
    EXPECT_EQ(box->getParent(), overlay_.get());
    EXPECT_EQ(effectCount("button"), 1u) << "skip plays no sound";

    press(box, "onSkip");
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_TRUE(logged("TextBox::onSkip"));
}

TEST_F(TextBoxTest, SkipWorksBeforeTheBoxIsTouchable) {
    RefPtr<TextBox> box = open("ten_lines");
    press(box, "onSkip");
    EXPECT_EQ(box->lineIndex, 10);
}

TEST_F(TextBoxTest, LineTimelinesHoldTheBoxUntilTheyEndAndOnlyTheCurrentLineOnesMoveItOn) {
    // A start action: busy while it runs, then the next line by itself.
    RefPtr<TextBox> box = open("start_action");
    EXPECT_TRUE(box->busy);
    advance(0.8f);
    // 0.8 s is past the 0.7 s opening, so only the running timeline can be what drops this tap.
    tapBox();
    EXPECT_EQ(box->lineIndex, 1) << "taps are dropped while busy";
    advance(1.3f);
    EXPECT_FALSE(box->busy);
    EXPECT_EQ(box->lineIndex, 2);
    box->hide();

    // Skipped while its start action runs: the action ending later does not move past the last line.
    box = open("start_action");
    press(box, "onSkip");
    EXPECT_EQ(box->lineIndex, 3);
    EXPECT_FALSE(box->busy);
    // Long enough for the first line's timeline to have ended. That end must be ignored, because
    // the box now shows another line. The wait also passes the opening, so the next tap counts.
    advance(2.2f);
    EXPECT_EQ(box->lineIndex, 3);
    EXPECT_EQ(box->getParent(), overlay_.get());
    tapBox();
    EXPECT_EQ(box->getParent(), nullptr) << "a tap on the complete last line closes the box";

    // An end action starts when the text is complete.
    box = open("end_action");
    // Three frames are 0.05 s, enough for this very short line to complete, and its timeline makes
    // the box busy at once.
    frames(3);
    EXPECT_TRUE(box->fullyShown);
    EXPECT_TRUE(box->busy);
    advance(2.1f);
    EXPECT_EQ(box->lineIndex, 2);
    EXPECT_FALSE(box->busy);
}

TEST_F(TextBoxTest, ATimelineTheSceneFileLacksLeavesTheBoxTouchable) {
    RefPtr<TextBox> box = open("missing_timeline");
    EXPECT_FALSE(box->busy);
    EXPECT_TRUE(logged("noSuchTimeline"));
    advance(0.7f);
    tapBox();
    ASSERT_EQ(box->lineIndex, 2);
    frames(10);
    EXPECT_TRUE(box->fullyShown);
    EXPECT_FALSE(box->busy) << "a missing end action does not make the box wait forever";
    tapBox();
    EXPECT_EQ(box->lineIndex, 3);
}

TEST_F(TextBoxTest, AGapEndsTheConversationAndSkipStopsBeforeIt) {
    RefPtr<TextBox> box = open("gap");
    EXPECT_TRUE(logged("ends at line 2"));
    press(box, "onSkip");
    EXPECT_EQ(box->lineIndex, 2);
    EXPECT_EQ(box->getContentsLabel()->getString(), "に");
    press(box, "onSkip");
    EXPECT_EQ(box->getParent(), nullptr);
}

TEST_F(TextBoxTest, ALongSpeakerNameStaysOnItsPlate) {
    RefPtr<TextBox> box = open("long_name");
    advance(1.0f);
    Label* name = box->getNameLabel();
    ASSERT_NE(name, nullptr);
    // World coordinates include the label's scale and that of its parents, so this is the width as
    // drawn, not the unscaled content width.
    auto shownWidth = [&] {
        return name->convertToWorldSpace(Vec2(name->getContentSize().width, 0)).x -
               name->convertToWorldSpace(Vec2(0, 0)).x;
    };
    EXPECT_EQ(name->getString(), "マザーギア・オメガ");
    EXPECT_LE(shownWidth(), 210.0f);
    EXPECT_GE(shownWidth(), 190.0f) << "no smaller than it must be";

    tapBox();
    tapBox();
    advance(1.0f);
    EXPECT_EQ(name->getString(), "長老");
    EXPECT_FLOAT_EQ(name->getScale(), 0.75f) << "a short name keeps its size";
}

TEST_F(TextBoxTest, AMissingConversationLogsAndClosesAtOnce) {
    RefPtr<TextBox> box = open("no_such_conversation", true, ConversationPurpose::TutorialBefore);
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_TRUE(logged("no_such_conversation"));
    EXPECT_EQ(plainBattle_->followUps, std::vector{ConversationPurpose::TutorialBefore})
        << "the battle goes on with what the box would have started";
}

TEST_F(TextBoxTest, OpeningRecordsTheStoryAndSilencesTheMusicUntilItCloses) {
    common::DataManager* data = common::DataManager::getInstance();
    // Music must be playing first, so that closing the box has a path and a loop flag to restore.
    common::Sounds::playBgm(common::Sounds::getBgmPath("bgm_game").asString().c_str(), true);
    EXPECT_FALSE(data->isStoryLog("ten_lines"));
    RefPtr<TextBox> box = open("ten_lines");
    EXPECT_TRUE(data->isStoryLog("ten_lines"));
    EXPECT_FALSE(audio_->isMusicPlaying());

    box->hide();
    EXPECT_TRUE(audio_->isMusicPlaying());
    EXPECT_EQ(audio_->currentMusic(), common::Sounds::getBgmPath("bgm_game").asString());
    EXPECT_TRUE(audio_->currentMusicLoops());

    // Opened again, it is still recorded as seen.
    box = open("ten_lines");
    EXPECT_TRUE(data->isStoryLog("ten_lines"));
}

TEST_F(TextBoxTest, HidingTwiceRunsTheFollowUpOnce) {
    RefPtr<TextBox> box = open("tutorial_before", false, ConversationPurpose::TutorialBefore);
    box->hide();
    EXPECT_TRUE(plainBattle_->followUps.empty()) << "no follow-up when it is off";

    box = open("tutorial_before", true, ConversationPurpose::TutorialBefore);
    box->hide();
    box->hide();
    EXPECT_EQ(plainBattle_->followUps, std::vector{ConversationPurpose::TutorialBefore});
}

TEST_F(TextBoxTest, CharacterIdsAreNumbersOnlyWhenTheWholeTextIsAnInteger) {
    struct Case {
        const char* id;
        std::optional<int> number;
    };
    // Several rejected ids are ones a lenient parser would accept: atoi reads 3 from " 3" and "3
    // ", 1 from "1e3" and 2 from "2.5". The last id has the right form but exceeds 2147483647, the
    // largest 32-bit int.
    const Case cases[] = {
        {"1", 1},
        {"23", 23},
        {"-4", -4},
        {"", std::nullopt},
        {"hide", std::nullopt},
        {" 3", std::nullopt},
        {"3 ", std::nullopt},
        {"1e3", std::nullopt},
        {"2.5", std::nullopt},
        {"boss1", std::nullopt},
        {"other-chara-1", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.id + "\"");
        EXPECT_EQ(TextBox::parseCharacterNumber(c.id), c.number);
    }
}

TEST_F(TextBoxTest, SpeakersNobodyCanStandInForLeaveTheStageEmpty) {
    RefPtr<TextBox> box = open("strangers");
    // An unknown speaker is logged and adds no node; the conversation can still be skipped to its
    // last line.
    EXPECT_EQ(box->getCharaPosition()->getChildrenCount(), 0u);
    EXPECT_TRUE(logged("other-chara-nobody"));
    press(box, "onSkip");
    EXPECT_EQ(box->getContentsLabel()->getString(), "まだだれ？");
}

}  // namespace
