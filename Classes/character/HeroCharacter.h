// The tapping hero: a random attack motion per accepted tap, its damage sent to the battle's
// damage label, and the look of its current evolution.
#pragma once

#include "character/CharacterArmature.h"
#include "engine/base/Value.h"

class HeroCharacter : public CharacterArmature {
public:
    // The hero fighting in battle, or (without one) a figure that only moves.
    static engine::RefPtr<HeroCharacter> create(Battle* battle = nullptr);
    // The same hero from a given row (tests with a small fixture).
    static engine::RefPtr<HeroCharacter> createWithRow(const engine::ValueMap& row, Battle* battle = nullptr);

    bool initWithRow(const engine::ValueMap& row);
    void setCurrentEvo();
    void playAttack();
    void onEnter() override;

    const engine::ValueMap& getCharaInfo() const { return charaInfo; }
    const engine::ValueMap& getCurrentEvoInfo() const { return currentEvoInfo; }
    int getAttackMotionIndex() const { return attackMotionIndex; }

private:
    engine::ValueMap charaInfo;
    engine::ValueMap currentEvoInfo;
    int attackMotionIndex = 0;
};
