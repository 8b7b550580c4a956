// The tapping hero: a random attack motion per accepted tap, its damage sent to the battle's
// damage label, and the look of its current evolution.
#pragma once

#include "character/CharacterArmature.h"
#include "engine/base/Value.h"

class HeroCharacter : public CharacterArmature {
public:
    static engine::RefPtr<HeroCharacter> create();
    // The same hero from a given row (dialogs that show the hero, tests with a small fixture).
    static engine::RefPtr<HeroCharacter> createWithRow(const engine::ValueMap& row);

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
