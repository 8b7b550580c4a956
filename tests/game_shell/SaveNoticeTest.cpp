// A launch on a save that could not be read offers the newest backup that opens, or says a new save
// begins; a save that cannot be written is played with a word that nothing will be kept. The
// answer decides whether the opening or the battle comes next.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <string>

#include "Dialog/CommonDialog.h"
#include "Dialog/RestoreBackupDialog.h"
#include "Layer/TopMenu.h"
#include "Scene/MainGame.h"
#include "Scene/SaveNotice.h"
#include "ShellFixture.h"

namespace shelltest {
namespace {

namespace fs = std::filesystem;

// The evening after the first day's backup, so a backup made at this launch would carry the date
// 2015-03-06 and could be told from the earlier one.
constexpr int64_t kNextDayNine = kNineOClock + 24 * 60 * 60;
// Splash and the loading scene's timeline.
constexpr float kToTheNotice = 2.0f + 2.6f + 0.1f;

// The date in the text is the one in the backup's file name, 2015-03-05, written with slashes. It
// is not the day of the launch.
constexpr const char* kOffer =
    "セーブデータが読めなかったよ…\n2015/03/05のバックアップから\n続きを遊べるよ。もどしますか？";
constexpr const char* kBroken =
    "セーブデータが読めなかったよ…\n元のデータは残してあるけど、\nここからは新しく始めるね。";
// Shown after a yes to the offer when the backup turns out unreadable, unlike the text above,
// which comes when there was no backup to offer.
constexpr const char* kRestoreFailed =
    "バックアップも読めなかったよ…\n元のデータは残してあるけど、\nここからは新しく始めるね。";
constexpr const char* kReadOnly =
    "セーブデータに書きこめないみたい…\nこのまま遊べるけど、\n今回の進みぐあいは残らないよ。";
constexpr const char* kLogDamaged =
    "前回の終わりぎわの記録が\nこわれていて読めなかったよ…\n少し前の続きから遊んでね。";

// The tests share one order: play and close, damage the files, restart, launch, advance to the
// notice, answer it. The files are changed while the runtime is closed, so that no open store
// writes over the damage, and restart() then opens what is on the disk.
class SaveNoticeTest : public ShellTest {
protected:
    fs::path save() const { return folder_ / GameApplication::kSaveFile; }
    std::string backupOfTheFirstDay() const { return save().string() + ".backup-2015-03-05"; }

    // A player on stage 3; the day's launch keeps the backup of it.
    void playToStageThreeAndClose(bool keepABackup) {
        // With a tap on record the loading scene leads to the battle. Without it the opening would
        // come, and the scene could not tell a restored save from a new one.
        data().addTotalTapCount();
        data().nextStage();
        data().nextStage();
        // The backup is made by the day's first launch, so leaving the launch out leaves the save
        // without one.
        if (keepABackup) launch();
        runtime.reset();
    }
    // The next case starts from no save at all; the data folder's settings stay.
    void closeAndForgetTheSave() {
        // The store has to be closed before its files are removed. The prefix test below takes the
        // save, its log, its backups and the broken saves set aside, and leaves other files alone.
        runtime.reset();
        for (const auto& entry : fs::directory_iterator(folder_))
            if (entry.path().filename().string().rfind("save.sqlite", 0) == 0) fs::remove(entry.path());
    }
    // 4096 letters in place of the content leave no SQLite header, so the file cannot be opened as
    // a database.
    void breakTheSave() const { std::ofstream(save(), std::ios::trunc) << std::string(4096, 'x'); }

    // The dialog open on the loading scene, once it is ready for a tap.
    template <class T>
    T* noticeShown() {
        Node* loading = director()->getRunningScene()->getChildren().front().get();
        std::vector<T*> shown = childrenOf<T>(loading);
        // None or more than one gives null, so a notice shown twice fails the test as well. The
        // wait that follows is needed because a dialog takes no answer while it pops in.
        if (shown.size() != 1) return nullptr;
        advance(ModalLayer::kOpenTime);
        return shown.front();
    }
    // A missing label gives a text that matches no expected one, so the check fails with a message
    // instead of the test crashing.
    static std::string textOf(Label* label) { return label ? label->getString() : "<no label>"; }

    int brokenSavesKept() const {
        int kept = 0;
        for (const auto& entry : fs::directory_iterator(folder_))
            kept += entry.path().filename().string().rfind("save.sqlite.broken-", 0) == 0;
        return kept;
    }
    std::string stageShown() {
        auto* game = runningLayer<MainGame>(MainGame::kTag);
        return game && game->getTopMenu() ? textOf(game->getTopMenu()->getStageLabel()) : "<no battle>";
    }
};

TEST_F(SaveNoticeTest, AnUnreadableSaveOffersTheNewestBackupAndTheAnswerDecidesWhatComes) {
    struct Case {
        const char* answer;
        const char* scene;
        int stage;
    };
    // Yes brings back stage 3 and its battle. No goes on with the new save, which is on stage 1
    // and has no tap, hence the opening.
    const Case cases[] = {{"onYes", "MainGame", 3}, {"onNo", "opening", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The first pass uses the fixture's runtime. Later passes find it closed by
        // closeAndForgetTheSave() and need a new one before they can play.
        if (!runtime) restart();
        playToStageThreeAndClose(true);
        breakTheSave();
        restart(kNextDayNine);
        launch();
        EXPECT_FALSE(fs::exists(save().string() + ".backup-2015-03-06"))
            << "the new save's copy would stand before the backup with the progress";

        advance(kToTheNotice);
        EXPECT_EQ(sceneName(), "loading") << "the notice comes before the opening is chosen";
        RestoreBackupDialog* offer = noticeShown<RestoreBackupDialog>();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(textOf(offer->getMessageLabel()), kOffer);
        advance(5);
        EXPECT_EQ(sceneName(), "loading") << "it waits for the answer";

        press(offer, c.answer);
        advance(0.1f);
        EXPECT_EQ(sceneName(), c.scene);
        EXPECT_EQ(data().getStage(), c.stage);
        EXPECT_EQ(brokenSavesKept(), 1) << "the unreadable save stays aside either way";
        EXPECT_TRUE(fs::exists(backupOfTheFirstDay()));
        if (c.stage == 3) {
            EXPECT_EQ(stageShown(), "STG 3");
        }

        // The same evening again, without damage this time: the answer must have been stored,
        // whichever it was, or the notice would hold the loading scene.
        restart(kNextDayNine);
        launch();
        advance(kToTheNotice + 0.1f);
        EXPECT_EQ(sceneName(), c.scene) << "a save restored or begun anew is asked about no more";
        closeAndForgetTheSave();
    }
}

TEST_F(SaveNoticeTest, AnOfferLeftUnansweredIsMadeAgainAtTheNextLaunch) {
    playToStageThreeAndClose(true);
    breakTheSave();
    restart(kNextDayNine);
    launch();
    advance(kToTheNotice);
    ASSERT_NE(noticeShown<RestoreBackupDialog>(), nullptr);
    // The phone sends the game to the background and ends it there.
    app.applicationDidEnterBackground();

    // 22:00 on the same date. The save found now is the new one, which does open, so the offer has
    // to come from what was remembered and not from a fresh failure to read.
    restart(kNextDayNine + 60 * 60);
    launch();
    advance(kToTheNotice);
    RestoreBackupDialog* offer = noticeShown<RestoreBackupDialog>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(textOf(offer->getMessageLabel()), kOffer);
    EXPECT_FALSE(fs::exists(save().string() + ".backup-2015-03-06")) << "the stand-in save is not backed up";
    press(offer, "onYes");
    advance(0.1f);
    EXPECT_EQ(stageShown(), "STG 3");
}

TEST_F(SaveNoticeTest, AnOfferTheSaveNamesIsMadeOnlyOfOneOfItsOwnBackups) {
    // In turn the save itself, a path that leads out of the folder, and a backup of a date for
    // which none exists. Each must be refused and the stored name emptied, with the progress
    // untouched.
    for (const char* named :
         {"save.sqlite", "../save.sqlite.backup-2015-03-05", "save.sqlite.backup-2015-03-04"}) {
        SCOPED_TRACE(named);
        if (!runtime) restart();
        playToStageThreeAndClose(true);
        restart();
        // Set after the restart and before the launch, so that it is in the save when the notice
        // is decided.
        data().setOfferedBackup(named);
        launch();
        advance(kToTheNotice + 0.1f);
        EXPECT_EQ(sceneName(), "MainGame") << "nothing is offered";
        EXPECT_EQ(data().getOfferedBackup(), "");
        EXPECT_EQ(stageShown(), "STG 3");
        closeAndForgetTheSave();
    }
}

TEST_F(SaveNoticeTest, WithoutABackupThatOpensTheNewSaveIsAnnounced) {
    playToStageThreeAndClose(false);
    breakTheSave();
    restart();
    launch();
    advance(kToTheNotice);
    CommonDialog* notice = noticeShown<CommonDialog>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(textOf(notice->getMessageLabel()), kBroken);
    press(notice, "onClose");
    advance(0.1f);
    EXPECT_EQ(sceneName(), "opening");
}

TEST_F(SaveNoticeTest, ABackupThatBreaksBeforeTheAnswerIsNotTakenAndTheNewSaveGoesOn) {
    playToStageThreeAndClose(true);
    breakTheSave();
    restart(kNextDayNine);
    launch();
    advance(kToTheNotice);
    RestoreBackupDialog* offer = noticeShown<RestoreBackupDialog>();
    ASSERT_NE(offer, nullptr);
    // The backup could be opened when it was offered and breaks afterwards, so the restore has to
    // notice this by itself and leave the new save in place.
    std::ofstream(backupOfTheFirstDay(), std::ios::trunc) << std::string(4096, 'y');

    press(offer, "onYes");
    advance(0.1f);
    CommonDialog* failed = noticeShown<CommonDialog>();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(textOf(failed->getMessageLabel()), kRestoreFailed);
    EXPECT_TRUE(logged("could not be restored"));
    press(failed, "onClose");
    advance(0.1f);
    EXPECT_EQ(sceneName(), "opening");
    EXPECT_EQ(data().getStage(), 1);
}

TEST_F(SaveNoticeTest, ATapDuringThePopInAnswersNothing) {
    playToStageThreeAndClose(true);
    breakTheSave();
    restart(kNextDayNine);
    launch();
    advance(kToTheNotice);
    Node* loading = director()->getRunningScene()->getChildren().front().get();
    // Looked up directly, because noticeShown() would wait until the dialog is open and the early
    // press would be missed.
    std::vector<RestoreBackupDialog*> offers = childrenOf<RestoreBackupDialog>(loading);
    ASSERT_EQ(offers.size(), 1u);
    press(offers.front(), "onYes");
    advance(ModalLayer::kOpenTime);
    EXPECT_EQ(childrenOf<RestoreBackupDialog>(loading).size(), 1u);
    EXPECT_EQ(data().getStage(), 1);
    // Two quick taps once it answers: one restore.
    ControlButton* yes = findButton(offers.front(), "onYes");
    ASSERT_NE(yes, nullptr);
    // Half the content size is the centre in the button's own coordinates; tap() is given the
    // point in world coordinates.
    const Vec2 centre =
        yes->convertToWorldSpace(Vec2(yes->getContentSize().width / 2, yes->getContentSize().height / 2));
    tap(centre);
    tap(centre);
    advance(0.1f);
    EXPECT_EQ(sceneName(), "MainGame");
    EXPECT_EQ(loggedCount("The save is restored from"), 1);
}

TEST_F(SaveNoticeTest, ACrashWhoseLogWasDamagedIsOwnedUpToAndPlayGoesOnFromBefore) {
    playToStageThreeAndClose(false);
    // The next session reaches stage 4 and is killed with the step still in its log.
    const pid_t child = fork();
    // The child opens the save by itself, the parent's runtime being closed. SIGKILL runs no
    // destructors, so the store is never closed and SQLite gets no chance to fold the log into the
    // save. Should the signal fail, _exit ends the child and the WIFSIGNALED check reports it.
    if (child == 0) {
        std::shared_ptr<PreferenceStore> store = PreferenceStore::open(save().string());
        director()->setPreferenceStore(store);
        data().nextStage();
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const fs::path wal = save().string() + "-wal";
    ASSERT_GT(fs::file_size(wal), 0u);
    {
        // The header's checksum, flipped.
        std::fstream header(wal, std::ios::in | std::ios::out | std::ios::binary);
        // The first checksum of a WAL header starts at byte 24. The XOR with a nonzero value
        // changes the byte whatever it was, and SQLite then ignores the whole log. Reading moved
        // the position on, so it is set back before the write.
        header.seekg(24);
        const char byte = static_cast<char>(header.get());
        header.seekp(24);
        header.put(static_cast<char>(byte ^ 0x5a));
    }

    restart();
    launch();
    advance(kToTheNotice);
    CommonDialog* notice = noticeShown<CommonDialog>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(textOf(notice->getMessageLabel()), kLogDamaged);
    press(notice, "onClose");
    advance(0.1f);
    // The step to stage 4 was in the log alone, so the save itself still says 3.
    EXPECT_EQ(stageShown(), "STG 3");
}

TEST(SaveNoticeDay, IsTheBackupsDateWithSlashes) {
    EXPECT_EQ(SaveNotice::dayOf("/data/save.sqlite.backup-2015-03-06"), "2015/03/06");
}

// Root passes every file mode; without CAP_DAC_OVERRIDE the modes bind it as they bind the owner.
bool letFileModesBind() {
    // Pid 0 means the calling thread. Version 3 splits the capabilities over two 32-bit words, and
    // CAP_DAC_OVERRIDE lies in the first, caps[0].
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2] = {};
    if (syscall(SYS_capget, &header, caps) != 0) return false;
    // From the permitted set too: access() checks root against that.
    caps[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    // A capability dropped from the permitted set cannot be taken back by this process, so the
    // function is called in a forked child and not in the test process.
    caps[0].permitted &= ~(1u << CAP_DAC_OVERRIDE);
    return syscall(SYS_capset, &header, caps) == 0;
}

TEST_F(SaveNoticeTest, ASaveThatCannotBeWrittenIsPlayedWithAWordThatNothingIsKept) {
    playToStageThreeAndClose(false);
    chmod(save().c_str(), 0444);
    // Without write permission on the folder no log can be created beside the save, and the save
    // cannot be renamed either.
    chmod(folder_.c_str(), 0555);
    const pid_t child = fork();
    if (child == 0) {
        // A failed expectation in the child would not reach the parent's test result, so each
        // outcome gets an exit code, which the parent checks.
        if (!letFileModesBind()) _exit(10);
        restart();
        launch();
        advance(kToTheNotice);
        CommonDialog* notice = noticeShown<CommonDialog>();
        if (!notice) {
            for (const auto& line : logLines_) std::fprintf(stderr, "child log: %s\n", line.c_str());
            _exit(1);
        }
        if (textOf(notice->getMessageLabel()) != kReadOnly) _exit(2);
        press(notice, "onClose");
        advance(0.1f);
        if (sceneName() != "MainGame" || stageShown() != "STG 3") _exit(3);
        runtime.reset();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Given back before the first assertion, which may leave the test early, so that the folder's
    // files can be removed again.
    chmod(folder_.c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no file modes, 1: no notice, 2: another text, "
                                         "3: not the battle of the save";
    EXPECT_EQ(brokenSavesKept(), 0) << "a sound save is never moved aside";
}

}  // namespace
}  // namespace shelltest
