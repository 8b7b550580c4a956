// One enemy of the group on the field (or a boss): it pops in, reacts to hits, and dies.
#pragma once

#include "character/CharacterArmature.h"
#include "engine/base/Value.h"

class EnemyCharacter : public CharacterArmature {
public:
    static engine::RefPtr<EnemyCharacter> create(const engine::ValueMap& row, bool popIn);

    bool initWithRow(const engine::ValueMap& row, bool popIn);
    void playDamage();
    void onEnter() override;

    const engine::ValueMap& getCharaInfo() const { return charaInfo; }

private:
    engine::ValueMap charaInfo;
    bool popIn = false;
};
