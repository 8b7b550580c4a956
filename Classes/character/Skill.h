// One character's skill on its button in the under menu: the effect count-down while it runs, the
// recovery measured from the stored start time (so it goes on while the game is closed), and the
// start and finish notifications, with a SkillEvent, that the battle applies the effects on.
#pragma once

#include <string>

#include "common/SkillEffect.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

// The object of the start and finish notifications.
struct SkillEvent : public engine::Ref {
    int skillId = 0;
    SkillEffect effect = SkillEffect::HeroStrike;
    // The current evolution's "skillParam" at the start; 0 at the finish.
    double param = 0;
};

class Skill : public engine::Node {
public:
    static constexpr const char* kName = "Skill";
    static constexpr const char* kInvocationKey = "Skill::updateInvocation";
    static constexpr const char* kRecoveryKey = "Skill::updateRecovery";
    static constexpr float kInvocationTick = 0.1f;
    static constexpr float kRecoveryTick = 1.0f;

    static engine::RefPtr<Skill> create(const engine::ValueMap& row);
    // The save key holding when the skill with this id was last fired.
    static std::string recoveryKey(int id);

    bool initWithRow(const engine::ValueMap& row);
    void onEnter() override;
    void onExit() override;

    void startSkill();
    void updateInvocation(float dt);
    void startRecovery();
    void updateRecovery(float dt);
    void fullRecovery();
    engine::ValueMap getCurrentEvoInfo() const;

    int getId() const { return id; }
    const engine::ValueMap& getCharaInfo() const { return row; }
    int getRecoveryTime() const { return recoveryTime; }
    // Used and not yet recovered, by the saved start even before the next recovery tick.
    bool isRecovering() const { return secondsSinceStart() < recoveryTime; }
    bool isReady() const { return ready; }
    // The effect is counting down.
    bool isInvoking() const { return isScheduled(kInvocationKey); }
    float getEffectTimeLeft() const { return effectTimeLeft; }
    engine::Sprite* getInvocationImg() const { return invocationImg.get(); }
    engine::Label* getTimeLabel() const { return timeLabel.get(); }
    engine::Sprite* getGaugeFrame() const { return gaugeFrame.get(); }
    engine::ProgressTimer* getGauge() const { return gauge.get(); }

private:
    void createParts();
    // Seconds since the stored start time, either way round (a clock set back still counts).
    int64_t secondsSinceStart() const;
    // The count-down, the gauge and the button's colour for that many seconds of recovery.
    void showRecovery(int64_t elapsed);
    // The effect's count-down and gauge; running also shows them in the effect's colours.
    void showInvocation(bool running);
    double effectDuration() const;
    void post(const char* name, double param) const;

    int id = 0;
    engine::ValueMap row;
    int recoveryTime = 0;
    bool ready = false;
    float effectTimeLeft = 0;
    engine::RefPtr<engine::Sprite> invocationImg;
    engine::RefPtr<engine::Label> timeLabel;
    // A dark plate behind the count-down, so its digits read over any portrait.
    engine::RefPtr<engine::LayerColor> timePlate;
    void placeTimePlate();
    engine::RefPtr<engine::Sprite> gaugeFrame;
    engine::RefPtr<engine::ProgressTimer> gauge;
};
