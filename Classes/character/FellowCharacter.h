// A fellow who fights on its own: an attack every "attackInterval" seconds, each carrying that
// many seconds of its power, and the look of its current evolution.
#pragma once

#include "character/CharacterArmature.h"
#include "engine/base/Value.h"

class FellowCharacter : public CharacterArmature {
public:
    static constexpr const char* kAttackScheduleKey = "FellowCharacter::updatePlayAttack";
    // Shortest time between two attacks, whatever the data or a speed skill say.
    static constexpr float kMinAttackInterval = 0.1f;

    // A fellow attacking on its own when attack is set, its hits landing in battle when one is given.
    static engine::RefPtr<FellowCharacter> create(const engine::ValueMap& row, bool attack,
                                                  Battle* battle = nullptr);

    bool initWithRow(const engine::ValueMap& row, bool attack);
    void setCurrentEvo();
    void updatePlayAttack(float dt);
    // (Re)schedules the attacks every interval seconds (at least kMinAttackInterval).
    void scheduleAttack(float interval);
    // The row's "attackInterval" as a real number, floored at kMinAttackInterval.
    float getAttackInterval() const;
    void onEnter() override;

    const engine::ValueMap& getCharaInfo() const { return charaInfo; }
    const engine::ValueMap& getCurrentEvoInfo() const { return currentEvoInfo; }
    int getId() const;

private:
    engine::ValueMap charaInfo;
    engine::ValueMap currentEvoInfo;
};
