// The boss success dialog: the hero figure, the dia the kill paid (shown on the HUD on "onNext"), the
// next chapter's opening story, and the tutorial messages of stages 2 and 3 as it leaves.
#include "Dialog/BossSuccessDialog.h"

#include "Dialog/CommonDialog.h"
#include "character/HeroCharacter.h"
#include "common/Battle.h"
#include "common/BattleRules.h"
#include "common/DataManager.h"
#include "common/Sounds.h"

using namespace engine;

namespace {
// Our armatures stand around their middle, so the hero goes up into the rays, clear of the texts
// below it.
constexpr float kFigureHeight = 0.55f;
}  // namespace

RefPtr<BossSuccessDialog> BossSuccessDialog::create() {
    RefPtr<BossSuccessDialog> dialog = makeRef<BossSuccessDialog>();
    return dialog->init() ? dialog : nullptr;
}

bool BossSuccessDialog::init() {
    if (!ModalLayer::init()) return false;
    setHoldsBattle(true);
    return true;
}

std::vector<common::SceneMember> BossSuccessDialog::sceneMembers() {
    return {{"baseDialog", &baseDialog}, {"nextLabel", &nextLabel}};
}

SceneCallback BossSuccessDialog::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "onNext") return [this](Ref* sender) { onNext(sender); };
    return {};
}

void BossSuccessDialog::onEnter() {
    ModalLayer::onEnter();
    if (!baseDialog) return;
    if (RefPtr<HeroCharacter> hero = HeroCharacter::create()) {
        const Size& size = baseDialog->getContentSize();
        hero->setPosition(size.width * 0.5f, size.height * kFigureHeight);
        hero->setScale(1.0f);
        baseDialog->addChild(hero);
    }
}

void BossSuccessDialog::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
    // A margin inside the button on each side: at the dialogs' 0.625 the words ran edge to edge.
    if (nextLabel) nextLabel->setScaleToFit(0.625f, 180);
}

void BossSuccessDialog::onNext(Ref*) {
    if (!ready || closed) return;
    common::Sounds::stopBgm();
    // The stage has already advanced and may have entered a new chapter.
    if (Battle* battle = getBattle()) battle->setBgImage();
    hide();
}

void BossSuccessDialog::hide() {
    if (closed) return;
    closed = true;
    if (Battle* battle = getBattle(); battle && canRunLeavingSteps()) {
        releaseBattleHold();
        battle->refreshDia();
        // The music first: the chapter's story silences it while it is open and brings it back.
        common::Sounds::playMusic("bgm_game");
        int stage = common::DataManager::getInstance()->getStage();
        if (stage % 5 == 1) {
            std::string key = battle->getRules().getStoryKey(stage, 0);
            if (!key.empty()) battle->openConversation(key, ConversationPurpose::StageStart);
        }
    }
    ModalLayer::hide();
}

void BossSuccessDialog::onExit() {
    if (Battle* battle = getBattle(); battle && canRunLeavingSteps()) {
        int stage = common::DataManager::getInstance()->getStage();
        if (stage == 2)
            CommonDialogCreator::show(*battle, "tutorial_6");
        else if (stage == 3)
            CommonDialogCreator::show(*battle, "tutorial_9");
    }
    ModalLayer::onExit();
}

RefPtr<BossSuccessDialog> BossSuccessDialogCreator::createLayer() {
    return common::readSceneFile<BossSuccessDialog>("BossSuccessDialog", "ccbi/BossSuccessDialog.ccbi");
}
