// A skill on its button: firing it (save stamps, counts, the start notification), the 0.1 s effect
// count-down, and the 1 s recovery ticks that grey the button until the recovery time has passed.
#include "character/Skill.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/BattleRules.h"
#include "common/CommFunc.h"
#include "common/DataManager.h"
#include "common/Notifications.h"
#include "common/ResourcePaths.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"

namespace {

constexpr float kTimeLabelSize = 20.0f;

common::DataManager& data() {
    return *common::DataManager::getInstance();
}

// Stamps are kept as 32-bit ints and read back unsigned, like every other stamp of the save.
int toStoredStamp(int64_t stamp) {
    // A stamp past INT_MAX turns negative here: 2200000000 is stored as -2094967296.
    return static_cast<int>(static_cast<uint32_t>(stamp));
}
int64_t fromStoredStamp(int stored) {
    // The cast to unsigned has to come before the widening: -2094967296 becomes 2200000000 again,
    // where a direct cast to int64_t would keep it negative.
    return static_cast<int64_t>(static_cast<uint32_t>(stored));
}

}  // namespace

engine::RefPtr<Skill> Skill::create(const engine::ValueMap& row) {
    auto skill = engine::makeRef<Skill>();
    if (!skill->initWithRow(row)) return nullptr;
    return skill;
}

std::string Skill::recoveryKey(int id) {
    return "skill_recovery_" + std::to_string(id);
}

bool Skill::initWithRow(const engine::ValueMap& charaRow) {
    // The whole row is kept, since the image name and the evolution data are read from it later.
    row = charaRow;
    id = engine::valueAt(row, "id").asInt();
    recoveryTime = engine::valueAt(row, "skillRecoveryTime").asInt();
    ready = false;
    setName(kName);
    return true;
}

engine::ValueMap Skill::getCurrentEvoInfo() const {
    // Looked up afresh on each call, so a skill fired after an evolution uses the new evolution's
    // values.
    return common::BattleRules::getCurrentEvolution(row, data().getEvolutionNo(id));
}

// ---- lifecycle ---------------------------------------------------------------------------------

void Skill::onEnter() {
    Node::onEnter();
    createParts();
    // The first tick after a second, so nothing fires in the battle's first second; until then
    // the button already shows where its recovery stands.
    if (!isInvoking()) {
        startRecovery();
        // This only draws the state. ready stays as it was until updateRecovery has run, even when
        // the recovery time has long passed.
        showRecovery(secondsSinceStart());
    }
}

void Skill::onExit() {
    stopAllActions();
    Node::onExit();
}

void Skill::createParts() {
    // The label doubles as the mark that the parts exist, so entering the scene again adds no
    // second set.
    if (timeLabel) return;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(resources::kCommonsPlist,
                                                                     resources::kCommonsTexture);
    const engine::Size size = getContentSize();
    const engine::Vec2 centre(size.width * 0.5f, size.height * 0.5f);

    invocationImg =
        engine::Sprite::createWithSpriteFrameName(engine::valueAt(row, "skillInvocationImgName").asString());
    invocationImg->setPosition(centre);
    invocationImg->setVisible(false);
    addChild(invocationImg);

    timeLabel = engine::Label::createWithSystemFont("10.0", "", kTimeLabelSize);
    timeLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    timeLabel->setPosition(centre);
    // The plate starts with no size because placeTimePlate fits it to the label's text.
    timePlate = engine::LayerColor::create(engine::Color4B{38, 26, 44, 150}, 0, 0);
    timePlate->setVisible(false);
    addChild(timePlate, 1);
    addChild(timeLabel, 1);

    gaugeFrame = engine::Sprite::createWithSpriteFrameName("skill_gauge_waku.png");
    gaugeFrame->setAnchorPoint(engine::Vec2(0.5f, 0));
    gaugeFrame->setPosition(size.width * 0.5f, 0);
    addChild(gaugeFrame, 1);

    gauge = engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName("skill_gauge.png"));
    gauge->setType(engine::ProgressTimer::Type::Bar);
    // Only the width changes, and the midpoint at x 0 keeps the left edge fixed, so the bar grows
    // from left to right.
    gauge->setBarChangeRate(engine::Vec2(1, 0));
    gauge->setMidpoint(engine::Vec2(0, 1));
    gauge->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Size frame = gaugeFrame->getContentSize();
    gauge->setPosition(frame.width * 0.5f, frame.height * 0.5f);
    gauge->setPercentage(99);
    // As a child of the frame, the gauge is placed in the frame's coordinates and is hidden along
    // with it.
    gaugeFrame->addChild(gauge);
}

// ---- firing and the effect ---------------------------------------------------------------------

void Skill::startSkill() {
    ready = false;
    {
        // The stamp and both counters are written inside one transaction. The stamp is taken as
        // the effect starts, so recovery runs during the effect: with 60 s of recovery and a 10 s
        // effect, about 50 s are left when the effect ends.
        common::DataManager::Transaction transaction;
        data().writeInt(recoveryKey(id), toStoredStamp(common::CommFunc::getNowTime()));
        data().addTotalSkillCount();
        data().addSkillCount(id);
    }
    // A recovery tick during the effect would overwrite the count-down and could set ready again.
    unschedule(kRecoveryKey);
    if (invocationImg) invocationImg->setVisible(true);

    const engine::ValueMap evo = getCurrentEvoInfo();
    post(notifications::kSkillStart, engine::valueAt(evo, "skillParam").asDouble());

    effectTimeLeft = static_cast<float>(effectDuration());
    showInvocation(true);
    schedule([this](float dt) { updateInvocation(dt); }, kInvocationTick, kInvocationKey);
}

double Skill::effectDuration() const {
    const double duration = engine::valueAt(getCurrentEvoInfo(), "skillEffectDuration").asDouble();
    // Negative, infinite and NaN durations count as 0, which keeps them out of the count-down and
    // the gauge's division.
    return std::isfinite(duration) && duration > 0 ? duration : 0.0;
}

void Skill::updateInvocation(float) {
    // The fixed tick is subtracted, not the time passed in, so the effect's length is counted in
    // ticks.
    effectTimeLeft = effectTimeLeft - kInvocationTick;
    // Exactly 0 is not over yet: with ticks of 0.1 s, a duration of 0.1 reaches 0 at the first
    // tick and ends at the second.
    const bool over = effectTimeLeft < 0;
    if (over) {
        // Without this the label would end on a negative number.
        effectTimeLeft = 0;
        unschedule(kInvocationKey);
        post(notifications::kSkillFinish, 0);
        if (invocationImg) invocationImg->setVisible(false);
        startRecovery();
    }
    // At the end this writes "0.0" and an empty gauge but leaves both visible, until the first
    // recovery tick replaces them.
    showInvocation(!over);
}

void Skill::showInvocation(bool running) {
    if (!timeLabel || !gauge) return;
    if (running) {
        // The accent yellow over the dark outline: black filled the outline and blotted the digits.
        timeLabel->setColor(engine::Color3B{255, 216, 74});
        timeLabel->setVisible(true);
        gaugeFrame->setVisible(true);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(effectTimeLeft));
    timeLabel->setString(text);
    placeTimePlate();
    // A duration of 0 would divide by zero: such an effect is over at its first tick.
    const double duration = effectDuration();
    // The gauge empties as the effect runs: 2.5 s left of 10 gives 25 percent.
    gauge->setPercentage(duration > 0 ? static_cast<float>(effectTimeLeft / duration * 100.0) : 0.0f);
}

void Skill::placeTimePlate() {
    // Call this after each change of the label's text or visibility, as the plate copies both its
    // size and whether it shows. A 40 x 20 text gets a 56 x 24 plate, starting 8 to the left of it
    // and 2 below.
    if (!timePlate || !timeLabel) return;
    timePlate->setVisible(timeLabel->isVisible());
    const engine::Rect text = timeLabel->getBoundingBox();
    static constexpr float kPadX = 8, kPadY = 2;
    timePlate->setContentSize({text.size.width + 2 * kPadX, text.size.height + 2 * kPadY});
    timePlate->setPosition(text.origin.x - kPadX, text.origin.y - kPadY);
}

void Skill::post(const char* name, double param) const {
    auto event = engine::makeRef<SkillEvent>();
    event->skillId = id;
    // The skill's id is used directly as the effect's enum value, so the ids in the data and the
    // SkillEffect values must stay in step.
    event->effect = static_cast<SkillEffect>(id);
    event->param = param;
    engine::Director::getInstance()->getNotificationCenter().postNotification(name, event.get());
}

// ---- recovery ----------------------------------------------------------------------------------

void Skill::startRecovery() {
    schedule([this](float dt) { updateRecovery(dt); }, kRecoveryTick, kRecoveryKey);
}

int64_t Skill::secondsSinceStart() const {
    // A skill never fired has no stamp and reads 0, so the whole clock value counts as elapsed
    // time.
    const int64_t last = fromStoredStamp(data().readInt(recoveryKey(id), 0));
    // The absolute value keeps the result from going negative when the clock is behind the stamp:
    // a stamp of 1000 read at 940 gives 60.
    return std::llabs(last - common::CommFunc::getNowTime());
}

void Skill::updateRecovery(float) {
    ready = false;
    const int64_t elapsed = secondsSinceStart();
    if (elapsed >= recoveryTime) {
        // Once recovered, the ticks stop and ready stays true until startSkill clears it.
        unschedule(kRecoveryKey);
        ready = true;
    }
    showRecovery(elapsed);
}

void Skill::showRecovery(int64_t elapsed) {
    engine::Node* button = getParent();
    // Lets the grey set on the button reach its children as well.
    if (button) button->setCascadeColorEnabled(true);
    if (!timeLabel || !gauge) return;
    // This early return also keeps a recovery time of 0 away from the division below, because
    // elapsed is never negative.
    if (elapsed >= recoveryTime) {
        timeLabel->setString("00:00");
        timeLabel->setVisible(false);
        placeTimePlate();
        gaugeFrame->setVisible(false);
        if (button) button->setColor(engine::Color3B::WHITE);
        return;
    }
    const int64_t left = recoveryTime - elapsed;
    char text[48];
    // With 150 s of recovery and 25 elapsed, 125 are left and the text is "02 : 05". Minutes are
    // not split into hours: 3700 s reads "61 : 40".
    std::snprintf(text, sizeof text, "%02d : %02d", static_cast<int>(left / 60), static_cast<int>(left % 60));
    timeLabel->setString(text);
    timeLabel->setColor(engine::Color3B::WHITE);
    timeLabel->setVisible(true);
    placeTimePlate();
    gaugeFrame->setVisible(true);
    // Here the gauge fills up, the reverse of the effect: 25 of 150 s gives about 17 percent.
    gauge->setPercentage(static_cast<float>(static_cast<double>(elapsed) / recoveryTime * 100.0));
    if (button) button->setColor(engine::Color3B{166, 166, 166});
}

void Skill::fullRecovery() {
    // Only the stamp changes here; ready and the button follow at the next recovery tick, which
    // then finds the recovery time passed.
    data().writeInt(recoveryKey(id), 0);
}
