// Boss fights: calling the stage's boss, the mini-boss, the chapter bosses and the final three,
// the alert that starts the 30-second timer, the result dialogs, and what a defeated boss pays.
#include <string>

#include "Dialog/BossFailureDialog.h"
#include "Dialog/BossSuccessDialog.h"
#include "Dialog/CharacterDetailDialog.h"
#include "Dialog/CommonDialog.h"
#include "Layer/TextBox.h"
#include "Layer/TopMenu.h"
#include "Layer/UnderMenu.h"
#include "Scene/Ending.h"
#include "Scene/MainGame.h"
#include "Scene/Opening.h"
#include "bridge/AdManager.h"
#include "bridge/Ext.h"
#include "character/EnemyCharacter.h"
#include "common/CommFunc.h"
#include "common/DataManager.h"
#include "common/PointManager.h"
#include "common/Sounds.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/InstantActions.h"
#include "engine/scene/IntervalActions.h"

namespace {

common::DataManager& data() {
    return *common::DataManager::getInstance();
}

// A row without a "name" yields an empty string, so a row that lacks one still gives
// startEnemyGroup a valid argument.
std::string rowName(const engine::ValueMap& row) {
    auto it = row.find("name");
    return it == row.end() ? std::string() : it->second.asString();
}

}  // namespace

// ---- calling the boss ----------------------------------------------------------------------------

void MainGame::appearanceBoss() {
    // The boss look goes on before any boss exists, and stays on while a tutorial dialog or a
    // conversation is open. Both defeatBoss paths that finish a stage turn it off again.
    setBossAppearance(true);
    const int stage = data().getStage();
    // Stages 5, 10, 15 and so on have a chapter boss with a story before it; the others get a
    // mini-boss at once. On stages 1 and 2 a tutorial dialog comes first, and followTutorial
    // raises the alert when that dialog is done, so the clock does not run while the player reads.
    if (stage % 5 != 0) {
        createMiniBossEnemy();
        if (stage == 1)
            showTutorialDialog("tutorial_5");
        else if (stage == 2)
            showTutorialDialog("tutorial_8");
        else
            showBossAlert(0);
        return;
    }
    // Must come before openConversation: with no story to show, that call creates the boss before
    // it returns, and the final fight has to count from its first boss.
    state.endFinalFight();
    openConversation(state.rules().getStoryKey(stage, 1), state.rules().getChapterNo(stage) == 10
                                                              ? ConversationPurpose::FinalBefore
                                                              : ConversationPurpose::BossBefore);
}

bool MainGame::challengeBoss() {
    // False means the request was refused, because the battle is held or a boss is already being
    // fought. True also covers a request that is only noted for after the current death.
    if (isBattlePaused() || state.isBossFight()) return false;
    // A normal group in its death is being paid for: the boss comes once it is.
    if (state.isEnemyDying()) {
        state.askBossAfterDeath();
        return true;
    }
    // The field is cleared before the boss is called, so no normal enemy stands there during the
    // conversation that may come first.
    removeEnemies();
    appearanceBoss();
    return true;
}

engine::ValueMap MainGame::getFrontEnemyInfo() const {
    // With no group on the field, or an empty front slot, the caller gets an empty map and has to
    // cope with missing keys.
    return enemies.empty() || !enemies.front() ? engine::ValueMap() : enemies.front()->getCharaInfo();
}

void MainGame::createMiniBossEnemy() {
    const engine::ValueMap row = state.rules().chooseNormalEnemy();
    // The result state, the HP and the name are set outside this check, so a figure that cannot be
    // created does not keep the fight from starting.
    if (auto enemy = EnemyCharacter::create(row, true)) {
        enemy->setScale(0.8f);
        addEnemy(enemy, 1);
    }
    state.startBossResult();
    // The HP is the stage's normal HP times the boss correction: 200 HP with a correction of 5
    // gives 1000.
    startEnemyGroup(static_cast<float>(state.rules().getBossCorrection()) * state.rules().getEnemyHp(),
                    rowName(row));
}

void MainGame::createBossEnemy() {
    const int chapter = state.rules().getChapterNo(data().getStage());
    double multiplier = state.rules().getBossCorrection();
    engine::Vec2 place(130, 770);
    std::string key;
    // The keys do not follow the chapter numbers throughout: chapter 5 uses "nyaki" and chapter 7
    // uses "boss5". Chapters 8 and 10 also pass through the default, but their "boss1" is replaced
    // below.
    switch (chapter) {
        case 2:
            key = "boss2";
            break;
        case 3:
            key = "boss3";
            break;
        case 4:
            key = "boss4";
            break;
        case 5:
            key = "nyaki";
            break;
        case 6:
            key = "boss6";
            break;
        case 7:
            key = "boss5";
            break;
        case 9:
            key = "boss9";
            break;
        default:
            key = "boss1";
            break;
    }
    // Chapter 8 puts two figures on the field for one fight: "boss7" is added here at the usual
    // place, and "boss8" follows through the common code at its own. startEnemyGroup still runs
    // once, with a single HP and the name of "boss8".
    if (chapter == 8) {
        if (auto extra = EnemyCharacter::create(state.rules().getEnemyCharaInfo("boss7"), true)) {
            extra->setScale(0.7f);
            // Places are written for a screen 1136 high and kept at the same distance from the
            // top. A y of 770 is 366 below the top, so a screen 1386 high puts the figure at 1020.
            extra->setPosition(place.x, screenHeight() - (1136 - place.y));
            addEnemy(extra, 1);
        }
        key = "boss8";
        place = engine::Vec2(145, 870);
    }
    if (chapter == 10) {
        // The state counts the final bosses from 1 to 3, so k runs from 0 to 2. Creating a boss is
        // what moves the count on, so this must run once for each final boss.
        const int k = state.nextLastBoss() - 1;
        if (k == 0) {
            key = "nyaki_evo";
            multiplier = 7.0;
        } else if (k == 1) {
            key = "bossLast";
            multiplier = 7.5;
        } else {
            key = "bossLastEvol";
            multiplier = 8.0;
            showBackground("ccbResources/MainGame/bg/stage08.png");
        }
    }
    const engine::ValueMap row = state.rules().getEnemyCharaInfo(key);
    if (auto enemy = EnemyCharacter::create(row, true)) {
        enemy->setScale(0.7f);
        enemy->setPosition(place.x, screenHeight() - (1136 - place.y));
        addEnemy(enemy, 0);
    } else {
        engine::log("MainGame::createBossEnemy: %s has no boss \"%s\"",
                    common::BattleRules::kEnemyCharacterFile, key.c_str());
    }
    state.startBossResult();
    // In chapter 10 the multiplier is the fixed 7, 7.5 or 8 set above instead of the boss
    // correction.
    startEnemyGroup(multiplier * state.rules().getEnemyHp(), rowName(row));
}

// Type 0 is a mini-boss, 1 a chapter boss, and 2 or more a final boss. The group should already be
// on the field, since the clock starts in this same call.
void MainGame::showBossAlert(int type) {
    const char* music = type >= 2 ? "bgm_lastboss" : "bgm_boss";
    const char* picture = type == 0 ? "boss_alert1.png" : type == 1 ? "boss_alert2.png" : "boss_alert3.png";
    common::Sounds::playMusic(music);

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    auto alert = engine::Sprite::create(std::string("ccbResources/MainGame/boss/") + picture);
    alert->setPosition(win.width * 0.5f, win.height - 436);
    if (damageLayer) damageLayer->addChild(alert);
    // The picture is gone after 0.2 + 0.1 + 0.5 + 0.3 = 1.1 seconds. The clock does not wait for
    // it, so that time comes out of the limit.
    alert->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 1.5f), engine::ScaleTo::create(0.1f, 1.0f),
        engine::DelayTime::create(0.5f), engine::FadeOut::create(0.3f), engine::RemoveSelf::create()));
    startBossClock(kBossTimeLimit);
}

// ---- the boss clock ------------------------------------------------------------------------------

namespace {
// Scheduling and both places that unschedule use this one key; a different string in any of them
// would leave the step running.
constexpr const char* kBossClockKey = "MainGame::bossClock";
}

void MainGame::startBossClock(float limit) {
    state.startBossClock(limit);
    showBossClock();
    schedule([this](float) { tickBossClock(); }, common::BattleState::kBossClockStep, kBossClockKey);
}

void MainGame::tickBossClock() {
    // A video the player is watching covers the fight as a dialog does.
    static const int kVideoCover = 0;
    // The cover is known by the address of the static, not by its value, so the same variable has
    // to be passed to both calls. It is checked at each step, so the cover lifts at the first step
    // after the video ends.
    if (Ads::AdManager::isVideoPlaying())
        state.cover(&kVideoCover);
    else
        state.uncover(&kVideoCover);
    const bool timeOut = state.tickBossClock();
    // Unscheduled before the failure dialog opens, so a retry from that dialog schedules a fresh
    // step that nothing here cancels afterwards.
    if (!state.isBossClockRunning()) unschedule(kBossClockKey);
    showBossClock();
    if (timeOut) showBossResultDialog(false);
}

void MainGame::showBossClock() {
    if (topMenu) topMenu->setBossClock(state);
}

// ---- the result --------------------------------------------------------------------------------

void MainGame::showBossResultDialog(bool success) {
    // The argument is only a request: the state decides which result counts, and showBossResult
    // opens no dialog for anything but Success or Failure.
    showBossResult(state.decideBossResult(success));
}

void MainGame::showBossResult(common::BattleState::BossResult result) {
    showBossClock();
    if (result == common::BattleState::BossResult::Success) {
        if (auto dialog = BossSuccessDialogCreator::createLayer()) dialog->show(*this);
    } else if (result == common::BattleState::BossResult::Failure) {
        if (auto dialog = BossFailureDialogCreator::createLayer()) dialog->show(*this);
    }
}

void MainGame::stopBossClock() {
    state.stopBossClock();
    unschedule(kBossClockKey);
    showBossClock();
}

void MainGame::retryBoss() {
    // Only the clock starts again, with the retry time as its limit. The group on the field is
    // left as it is, unlike in retreatFromBoss.
    startBossClock(common::BattleState::kBossRetryTime);
}

// Back to the normal enemies, the chapter's background and the music of the battle; the escape
// button goes and the revenge button comes back.
void MainGame::retreatFromBoss() {
    // The clock has to be stopped here, or it would run out against the normal group created below
    // and open a failure dialog.
    stopBossClock();
    if (topMenu) {
        topMenu->setEscapeVisible(false);
        topMenu->setRevengeVisible(true);
    }
    removeEnemies();
    state.endFinalFight();
    createEnemies();
    // The last final boss fights before a background of its own.
    setBgImage();
    common::Sounds::playMusic("bgm_game");
}

void MainGame::defeatBoss(unsigned long long coin) {
    // Final bosses are paid here too, as this comes before the branch. A coin value of 100 with a
    // correction of 5 and a coin rate of 2 pays 1000.
    common::BattleState::payCoins(common::CommFunc::toUnsigned64(
        static_cast<double>(coin) * state.rules().getBossCorrection() * state.rules().coinRate));
    // Kept from before nextStage, so the story keys below belong to the stage just beaten.
    const int stage = data().getStage();

    if (const int lastBoss = state.getLastBossIndex(); lastBoss != 0) {
        // Must precede openConversation: if there is no story, the next final boss and its clock
        // start inside that call, and a later stop would halt the new clock. The first two wins
        // leave the stage and its kill count alone, as the fight goes on.
        stopBossClock();
        if (lastBoss == 1) {
            openConversation(state.rules().getStoryKey(stage, 4), ConversationPurpose::FinalAfter1);
        } else if (lastBoss == 2) {
            openConversation(state.rules().getStoryKey(stage, 5), ConversationPurpose::FinalAfter2);
        } else {
            openConversation(state.rules().getStoryKey(stage, 6), ConversationPurpose::Ending);
            // The progress is recorded as soon as the last boss falls, without waiting for the
            // ending conversation to be read.
            data().resetStageEnemyKillCount();
            if (topMenu) topMenu->setEnemyKillCountLabel();
            nextStage();
            setBossAppearance(false);
            data().addTotalBossKillCount();
            state.endFinalFight();
            Ext::GoogleAnalytics::trackEvent("GameEvent", "clear", "", 0);
        }
        return;
    }

    // The success dialog's dia is paid with the kill, so a quit with the dialog open keeps it; the
    // HUD shows it when the dialog is left.
    common::PointManager::setAddPoint(1);
    if (stage % 5 != 0) {
        showBossResultDialog(true);
    } else {
        openConversation(state.rules().getStoryKey(stage, 2), ConversationPurpose::BossAfter);
        // Beating stage 5, for example, looks up the opening story of stage 6 and enters it in the
        // story log; a stage without one has an empty key and is skipped.
        const std::string next = state.rules().getStoryKey(stage + 1, 0);
        if (!next.empty()) data().setStoryLog(next, true);
    }
    data().resetStageEnemyKillCount();
    if (topMenu) topMenu->setEnemyKillCountLabel();
    nextStage();
    // Stage 2's boss ends the tutorial with its last message, once its success dialog is left.
    if (data().getStage() == 3) data().setTutorialEndPending(true);
    setBossAppearance(false);
    data().addTotalBossKillCount();
    // The story after a chapter boss leads to the result dialog and not to another boss, so
    // stopping the clock last cuts off no new fight.
    stopBossClock();
}

// ---- conversations and messages ------------------------------------------------------------------

void MainGame::openConversation(const std::string& key, ConversationPurpose purpose) {
    // An empty key and a text box that cannot be created both fall through to followConversation,
    // which then runs before this call returns. Callers must therefore have their state ready
    // beforehand.
    if (!key.empty()) {
        if (auto box = TextBoxCreator::createLayer(key, true, purpose)) {
            box->startText(*this);
            return;
        }
    }
    engine::log("MainGame: no conversation \"%s\" (purpose %d); the battle goes on without it", key.c_str(),
                static_cast<int>(purpose));
    followConversation(purpose);
}

// The same whether the conversation was read to its end or had nothing to show, so a missing story
// never stalls the battle nor skips what it leads to.
void MainGame::followConversation(ConversationPurpose purpose) {
    switch (purpose) {
        case ConversationPurpose::StageStart:
            // createFellows returns the id of a fellow to present, or 0 when there is none, and
            // then no detail dialog opens.
            if (int id = createFellows(); id != 0) {
                if (auto detail = CharacterDetailDialogCreator::createLayer(id, true)) detail->show(*this);
            }
            break;
        case ConversationPurpose::BossBefore:
            // The boss comes before the alert because the alert starts the clock.
            createBossEnemy();
            showBossAlert(1);
            break;
        case ConversationPurpose::BossAfter:
            showBossResultDialog(true);
            break;
        case ConversationPurpose::FinalBefore:
        case ConversationPurpose::FinalAfter1:
        case ConversationPurpose::FinalAfter2:
            // The three purposes can share this because createBossEnemy takes the next final boss
            // from the state, not from the purpose.
            createBossEnemy();
            showBossAlert(2);
            break;
        case ConversationPurpose::Ending:
            engine::Director::getInstance()->replaceScene(Ending::createScene(true));
            break;
        case ConversationPurpose::TutorialBefore:
            showTutorialDialog("tutorial_1");
            break;
        case ConversationPurpose::TutorialAfter:
            // The tutorial ends where chapter 1 starts: its stage-start story joins the story page.
            unlockFirstStory();
            break;
    }
}

void MainGame::followTutorial(const std::string& key) {
    // Messages 1 and 3 only lead to the next message, so they return before the under menu is told
    // of a step.
    if (key == "tutorial_1") return showTutorialDialog("tutorial_2");
    if (key == "tutorial_3") return showTutorialDialog("tutorial_4");
    // These are the dialogs appearanceBoss opened on stages 1 and 2 in place of the alert; the
    // mini-boss is already waiting on the field.
    if (key == "tutorial_5" || key == "tutorial_8") showBossAlert(0);
    if (underMenu) underMenu->showTutorialStep(key);
    if (key == "tutorial_9") {
        {
            // The tutorial's end in one write: its gift and chapter 1's story on the story page, so
            // a quit during the conversation that follows loses neither.
            common::DataManager::Transaction transaction;
            addCoin(20);
            unlockFirstStory();
            data().setTutorialEndPending(false);
        }
        // Outside the block, so the transaction has ended before the conversation opens. That
        // conversation ends in unlockFirstStory as well, which merely sets the same entry to true
        // again.
        openConversation("tutorial_after", ConversationPurpose::TutorialAfter);
    }
}

void MainGame::unlockFirstStory() {
    if (const std::string first = state.rules().getStoryKey(1, 0); !first.empty())
        data().setStoryLog(first, true);
}

void MainGame::replayStory(StoryReplay which) {
    // Replacing the scene would drop a kill's payment that is still waiting, so it is made first.
    settleDeath();
    engine::Director::getInstance()->replaceScene(which == StoryReplay::Opening ? Opening::createScene(false)
                                                                                : Ending::createScene(false));
}

void MainGame::showTutorialDialog(const std::string& key) {
    CommonDialogCreator::show(*this, key);
}
