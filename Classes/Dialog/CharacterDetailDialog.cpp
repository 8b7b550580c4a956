// The character detail dialog: the figure and its texts from the battle's tables and the save
// store, a strike per touch, the shares with the character's picture, and the new fellow's reward.
#include "Dialog/CharacterDetailDialog.h"

#include <cctype>
#include <cstdio>

#include "Dialog/ReviewDialog.h"
#include "Dialog/ShareDialog.h"
#include "bridge/Ext.h"
#include "character/FellowCharacter.h"
#include "character/HeroCharacter.h"
#include "common/Battle.h"
#include "common/BattleRules.h"
#include "common/CommFunc.h"
#include "common/DataManager.h"
#include "common/PointManager.h"
#include "common/Sounds.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

using namespace engine;

RefPtr<CharacterDetailDialog> CharacterDetailDialog::create() {
    RefPtr<CharacterDetailDialog> dialog = makeRef<CharacterDetailDialog>();
    return dialog->init() ? dialog : nullptr;
}

bool CharacterDetailDialog::init() {
    // The battle hold is not decided here: shareRewardPending is set only after creation, so
    // onEnter does it.
    return ModalLayer::init();
}

std::vector<common::SceneMember> CharacterDetailDialog::sceneMembers() {
    return {{"charaPosition", &charaPosition},     {"charaCopy", &charaCopy},
            {"levelTitleLabel", &levelTitleLabel}, {"evolTitleLabel", &evolTitleLabel},
            {"powerTitleLabel", &powerTitleLabel}, {"skillTitleLabel", &skillTitleLabel},
            {"levelLabel", &levelLabel},           {"evolLabel", &evolLabel},
            {"powerLabel", &powerLabel},           {"skillDescriptionLabel", &skillDescriptionLabel},
            {"newFellowMsg", &newFellowMsg},       {"newFellowShareMsg", &newFellowShareMsg}};
}

// Every share button uses the one selector "onSns"; the handler tells them apart by tag. Unknown
// names get an empty callback.
SceneCallback CharacterDetailDialog::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "onSns") return [this](Ref* sender) { onSns(sender); };
    if (name == "onClose") return [this](Ref* sender) { onClose(sender); };
    return {};
}

void CharacterDetailDialog::onEnter() {
    // A new fellow's dialog keeps the battle paused until it has left.
    setHoldsBattle(shareRewardPending);
    ModalLayer::onEnter();
    // Remembered separately because onSns clears shareRewardPending, while onExit still has to
    // know why the dialog was opened.
    if (shareRewardPending) openedForNewFellow = true;

    if (Battle* battle = getBattle()) {
        // The row must be loaded before the picture, figure and texts below, which all read
        // charaInfo.
        charaInfo = battle->getRules().getCharaInfo(charaId);
    } else {
        log("CharacterDetailDialog: not on the battle; character %d has no row", charaId);
    }
    if (charaCopy) {
        const std::string copyPath = engine::valueAt(charaInfo, "charaDialogCopyPath").asString();
        if (!copyPath.empty() && !charaCopy->setTexture(copyPath))
            log("CharacterDetailDialog: no picture %s", copyPath.c_str());
    }
    createCharacter();
    showTexts();

    // The greeting nodes are only ever hidden here. For a new fellow they keep the visibility the
    // scene file gave them.
    if (!shareRewardPending) {
        if (newFellowMsg) newFellowMsg->setVisible(false);
        if (newFellowShareMsg) newFellowShareMsg->setVisible(false);
    }
}

// Builds the figure and the list of strikes that onTouchBegan draws from. The hero's strikes come
// from his current evolution, so they can change with it; a fellow has the single motion "attack".
void CharacterDetailDialog::createCharacter() {
    // Without this, entering again would append a second "attack" for a fellow.
    motions.clear();
    RefPtr<CharacterArmature> character;
    if (charaId == common::BattleRules::kHeroId) {
        RefPtr<HeroCharacter> hero = HeroCharacter::create();
        const int evoNo = common::DataManager::getInstance()->getEvolutionNo(charaId);
        const ValueMap evolution = common::BattleRules::getCurrentEvolution(charaInfo, evoNo);
        const Value& heroMotions = engine::valueAt(evolution, "attack_motions");
        // If the value is no list, motions stays empty and touches make no strike.
        if (heroMotions.isVector()) motions = heroMotions.asValueVector();
        character = hero;
    } else {
        character = FellowCharacter::create(charaInfo, false);
        motions.push_back(Value("attack"));
    }
    if (!character) {
        log("CharacterDetailDialog: character %d could not be made", charaId);
        return;
    }
    // Without the holder node the new figure is released on return, and getCharacter finds
    // nothing.
    if (!charaPosition) return;
    const Size& size = charaPosition->getContentSize();
    character->setPosition(size.width * 0.5f, size.height * 0.4f);
    character->setScale(1.0f);
    // The name is the only link to the figure: no field keeps it, and getCharacter looks it up by
    // this name.
    character->setName(kCharacterName);
    charaPosition->addChild(character);
}

// Fills the labels from two sources: level, evolution and power come from the data manager, the
// skill's name and description from the character's row. The skill's number belongs to the current
// evolution. A missing label is skipped without affecting the others.
void CharacterDetailDialog::showTexts() {
    common::DataManager* data = common::DataManager::getInstance();
    const int evoNo = data->getEvolutionNo(charaId);
    const ValueMap evolution = common::BattleRules::getCurrentEvolution(charaInfo, evoNo);

    if (skillDescriptionLabel) {
        // The description is data: only its one "%d" takes the number.
        const std::string param = std::to_string(engine::valueAt(evolution, "skillParam").asInt());
        skillDescriptionLabel->setString(common::CommFunc::fillFormat(
            engine::valueAt(charaInfo, "skillDescription").asString(), "%d", param));
    }
    if (skillTitleLabel) skillTitleLabel->setString(engine::valueAt(charaInfo, "skillName").asString());
    if (levelLabel) levelLabel->setString(std::to_string(data->getLevel(charaId)));
    if (evolLabel) {
        char text[32];
        // Evolution 3 reads "3 / 5"; the 5 is fixed text, not taken from the tables. Even the
        // longest int fits in the 32 bytes.
        std::snprintf(text, sizeof text, "%d / 5", evoNo);
        evolLabel->setString(text);
    }
    if (powerLabel) {
        // Power is a double and may exceed the integer range, where a plain cast would be
        // undefined; hence the clamp before formatting.
        const double power = data->getPower(charaId, engine::valueAt(charaInfo, "defaultPower").asInt64());
        powerLabel->setString(
            common::CommFunc::numberFormatMeisu(common::CommFunc::clampToInteger<long long>(power), ""));
    }
}

void CharacterDetailDialog::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
    for (Label* label : {levelTitleLabel.get(), evolTitleLabel.get(), powerTitleLabel.get(),
                         skillTitleLabel.get(), levelLabel.get(), evolLabel.get(), powerLabel.get()}) {
        if (label) label->setScale(0.55f);
    }
    if (skillDescriptionLabel) skillDescriptionLabel->setScale(0.45f);
}

// Gives null when the holder is missing, no child has the name, or that child is not an armature,
// so callers must test the result.
CharacterArmature* CharacterDetailDialog::getCharacter() const {
    return charaPosition ? dynamic_cast<CharacterArmature*>(charaPosition->getChildByName(kCharacterName))
                         : nullptr;
}

// Returns true on every path, so the touch is claimed even when there is no figure or no motion to
// play.
bool CharacterDetailDialog::onTouchBegan(Touch*) {
    CharacterArmature* character = getCharacter();
    if (!character || motions.empty()) return true;
    const uint32_t draw = Director::getInstance()->getRandom().next32();
    // The empty check above keeps the modulo from dividing by zero. With three motions a draw of 7
    // picks index 1, the second one.
    character->play(motions[draw % motions.size()].asString());
    // The hero uses a fixed delay, a fellow the "attackDelay" of its own row.
    const float delay = charaId == common::BattleRules::kHeroId
                            ? kHeroStandDelay
                            : engine::valueAt(charaInfo, "attackDelay").asFloat();
    character->returnToStandAfter(delay);
    return true;
}

// Copies the path character by character and replaces one placeholder. With evolution 3,
// "chara_%02d.png" becomes "chara_03.png" and "chara_%d.png" becomes "chara_3.png". A path without
// a placeholder comes back unchanged.
std::string CharacterDetailDialog::shareImagePathFor(const ValueMap& charaInfo, int evolutionNo) {
    // The path is data, never a printf format: the first "%d" or "%0Nd" takes the number, "%%" is a
    // "%", and anything else stays as written.
    const std::string format = engine::valueAt(charaInfo, "shareImagePath").asString();
    std::string out;
    bool filled = false;
    for (size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            out.push_back(format[i++]);
            continue;
        }
        // Tested before the placeholder, so "%%d" gives "%d" as text and takes no number. At the
        // last character compare sees only one "%" and does not match.
        if (format.compare(i, 2, "%%") == 0) {
            out.push_back('%');
            i += 2;
            continue;
        }
        // end looks ahead while i stays on the "%", so a failed match loses nothing.
        size_t end = i + 1;
        const bool zeroPad = end < format.size() && format[end] == '0';
        if (zeroPad) ++end;
        // A width of at most two digits; a longer one is no picture name and stays as text.
        int width = 0;
        for (int digits = 0;
             digits < 2 && end < format.size() && std::isdigit(static_cast<unsigned char>(format[end]));
             ++digits)
            width = width * 10 + (format[end++] - '0');
        // Copies only the "%" and goes on from the next character, so "%5x" comes out as written.
        // After the first number is filled, a second "%d" also stays as text.
        if (filled || end >= format.size() || format[end] != 'd') {
            out.push_back(format[i++]);
            continue;
        }
        // The format here is ours; only the width comes from the data.
        char number[128];
        // The width is at most 99, so the result fits in 128 bytes. Without a width it is 0, which
        // adds no padding.
        std::snprintf(number, sizeof number, zeroPad ? "%0*d" : "%*d", width, evolutionNo);
        out += number;
        filled = true;
        i = end + 1;
    }
    return out;
}

void CharacterDetailDialog::onSns(Ref* sender) {
    log("CharacterDetailDialog::onSns");
    common::Sounds::playEffect("button");
    const std::string text = ShareDialog::buildShareText();
    // Built from the evolution at the time of the press, through the same row the dialog shows.
    const std::string imagePath =
        shareImagePathFor(charaInfo, common::DataManager::getInstance()->getEvolutionNo(charaId));
    auto* button = dynamic_cast<Node*>(sender);
    // A sender that is not a node counts as tag 0, which matches none of the share services.
    switch (button ? button->getTag() : 0) {
        case kShareLine:
            Ext::SnsShare::showLineDialog(text.c_str(), imagePath.c_str());
            break;
        case kShareFacebook:
            Ext::SnsShare::showFbDialog(text.c_str(), imagePath.c_str());
            break;
        case kShareTwitter:
            log("ツイート画像パス:%s", imagePath.c_str());
            Ext::SnsShare::showTweetDialog(text.c_str(), imagePath.c_str());
            break;
        default:
            break;
    }
    if (!shareRewardPending) return;
    // Paid on the press: whether the share went through is the host's business.
    common::PointManager::setAddPoint(1);
    // Cleared right after the payment, so further presses share again but pay nothing.
    shareRewardPending = false;
    Battle* battle = getBattle();
    // The dia is already added at this point; without a battle only the refresh and the message
    // are skipped.
    if (!battle) return;
    battle->refreshDia();
    battle->showDiaReceivedMessage(kDiaMessageDelay);
}

void CharacterDetailDialog::onClose(Ref*) {
    if (!ready) return;
    hide();
}

// Runs the leaving steps at most once: closed is read first and then set, so a second exit goes
// straight to the base class.
void CharacterDetailDialog::onExit() {
    const bool runSteps = !closed && canRunLeavingSteps();
    closed = true;
    if (runSteps) {
        // The hold is released before a review dialog may be shown on the same battle.
        releaseBattleHold();
        Battle* battle = getBattle();
        // The review request needs all of these: a battle, a dialog opened for a new fellow, no
        // stored reviewed flag, and an app status that is not in review. Viewing an existing
        // character never leads to it.
        if (battle && openedForNewFellow &&
            !common::DataManager::getInstance()->readBool(ReviewDialog::kReviewedKey, false) &&
            !common::DataManager::getInstance()->isAppStatusInReview()) {
            if (RefPtr<ReviewDialog> review = ReviewDialogCreator::createLayer())
                review->show(*battle);
            else
                log("CharacterDetailDialog: the review dialog could not be made");
        }
    }
    ModalLayer::onExit();
}

// Sets the character and the reward flag after the scene file is read. Both must be in place
// before the dialog enters, since onEnter uses them to choose the row, the hold and the greeting.
RefPtr<CharacterDetailDialog> CharacterDetailDialogCreator::createLayer(int charaId,
                                                                        bool shareRewardPending) {
    RefPtr<CharacterDetailDialog> dialog = common::readSceneFile<CharacterDetailDialog>(
        "CharacterDetailDialog", "ccbi/CharacterDetailDialog.ccbi");
    if (!dialog) return nullptr;
    dialog->charaId = charaId;
    dialog->shareRewardPending = shareRewardPending;
    return dialog;
}
