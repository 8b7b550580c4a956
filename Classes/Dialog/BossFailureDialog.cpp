// The boss failure dialog: a paid ten-second extension, or the retreat to the normal enemies.
#include "Dialog/BossFailureDialog.h"

#include "Dialog/CommonDialog.h"
#include "character/EnemyCharacter.h"
#include "common/Battle.h"
#include "common/PointManager.h"

using namespace engine;

namespace {
// A little above the middle: the boss's wheels would otherwise sit on the message.
constexpr float kFigureHeight = 0.55f;
}  // namespace

RefPtr<BossFailureDialog> BossFailureDialog::create() {
    RefPtr<BossFailureDialog> dialog = makeRef<BossFailureDialog>();
    return dialog->init() ? dialog : nullptr;
}

// The battle hold is set here, before the dialog enters, so it applies to every boss failure
// dialog and needs no flag from the caller.
bool BossFailureDialog::init() {
    if (!ModalLayer::init()) return false;
    setHoldsBattle(true);
    return true;
}

// Pairs node names with the addresses of the fields, so a name must match the scene file exactly.
// Methods below test most of these fields before use, as a field may still be null.
std::vector<common::SceneMember> BossFailureDialog::sceneMembers() {
    return {{"baseDialog", &baseDialog},
            {"escapeLabel", &escapeLabel},
            {"retryLabel", &retryLabel},
            {"needDiaLabel", &needDiaLabel},
            {"retryBtn", &retryBtn}};
}

// Turns a button's selector name into a callback on this dialog. Any other name gets an empty
// callback. The lambdas hold a plain this, so they must not outlive the dialog.
SceneCallback BossFailureDialog::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "onRetry") return [this](Ref* sender) { onRetry(sender); };
    if (name == "onEscape") return [this](Ref* sender) { onEscape(sender); };
    return {};
}

void BossFailureDialog::onEnter() {
    ModalLayer::onEnter();
    // With a price of 1, only a count below 1 shows the button as disabled. The count is read
    // once, on entry; onRetry relies on the payment itself.
    if (common::PointManager::getPointCount() < kRetryPrice)
        showDisabled(retryBtn.get(), {retryLabel.get(), needDiaLabel.get()});
    Battle* battle = getBattle();
    // Away from a battle the map is empty, so the next line returns: the dialog opens without a
    // figure.
    const ValueMap bossInfo = battle ? battle->getFrontEnemyInfo() : ValueMap();
    if (!baseDialog || bossInfo.empty()) return;
    if (RefPtr<EnemyCharacter> boss = EnemyCharacter::create(bossInfo, false)) {
        const Size& size = baseDialog->getContentSize();
        // On a base of 600 × 800 the figure stands at (300, 440).
        boss->setPosition(size.width * 0.5f, size.height * kFigureHeight);
        boss->setScale(1.0f);
        baseDialog->addChild(boss);
    }
}

void BossFailureDialog::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
    if (escapeLabel) {
        escapeLabel->setScale(0.625f);
        escapeLabel->setString("撤退する");
    }
    if (retryLabel) {
        retryLabel->setScale(0.625f);
        retryLabel->setString("10秒延長する");
    }
    if (needDiaLabel) needDiaLabel->setScale(0.55f);
}

void BossFailureDialog::onRetry(Ref*) {
    if (!ready) return;
    Battle* battle = getBattle();
    if (!battle) return;
    // Pay first: the extension is granted only for a dia actually spent.
    if (!common::PointManager::setUsePoint(kRetryPrice)) {
        // Returning before hide() keeps this dialog open under the shortage message, so the player
        // can still choose to retreat.
        CommonDialogCreator::show(*battle, "dia_shortage");
        return;
    }
    battle->retryBoss();
    // Comes after the payment, so the battle refreshes from the reduced count.
    battle->refreshDia();
    hide();
}

void BossFailureDialog::onEscape(Ref*) {
    if (!ready) return;
    // Unlike onRetry, this closes the dialog even when there is no battle to act on.
    if (Battle* battle = getBattle()) battle->retreatFromBoss();
    hide();
}

RefPtr<BossFailureDialog> BossFailureDialogCreator::createLayer() {
    return common::readSceneFile<BossFailureDialog>("BossFailureDialog", "ccbi/BossFailureDialog.ccbi");
}
