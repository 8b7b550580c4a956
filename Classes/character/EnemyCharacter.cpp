// An enemy of the group on the field: its pictures from the row's "parts", the pop-in bump when it
// arrives, and the hit reaction.
#include "character/EnemyCharacter.h"

#include "engine/scene/IntervalActions.h"

engine::RefPtr<EnemyCharacter> EnemyCharacter::create(const engine::ValueMap& row, bool popIn) {
    auto enemy = engine::makeRef<EnemyCharacter>();
    if (!enemy->initWithRow(row, popIn)) return nullptr;
    return enemy;
}

bool EnemyCharacter::initWithRow(const engine::ValueMap& row, bool pop) {
    if (!CharacterArmature::init() || row.empty()) return false;
    charaInfo = row;
    popIn = pop;
    // Has to come before the parts loop, which finds bones by name in the armature built here.
    loadArmature(row);
    for (const engine::Value& part : engine::valueAt(row, "parts").asValueVector()) {
        const engine::ValueMap& map = part.asValueMap();
        // A part whose key matches no bone is skipped, and the remaining parts still apply.
        if (engine::Bone* bone = getBone(engine::valueAt(map, "key").asString()))
            bone->changeDisplayByName(engine::valueAt(map, "path").asString(), true);
    }
    // 1136 - 366 = 770, which layoutY turns into the window's height less 366, so enemies stand
    // 366 below the top edge whatever the window's height.
    setPosition(130, layoutY(1136.0f - 366.0f));
    setScale(0.5f);
    play("stand");
    return true;
}

void EnemyCharacter::playDamage() {
    play("damage");
    returnToStandAfter(0.5f);
}

void EnemyCharacter::onEnter() {
    CharacterArmature::onEnter();
    if (!popIn) return;
    // The scale is read on entry, so the bump ends at whatever size the figure was given. From 0.5
    // it grows to 0.8 in 0.2 s and shrinks back to 0.5 in 0.1 s.
    const float scale = getScale();
    runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, scale + 0.3f),
                                       engine::ScaleTo::create(0.1f, scale)));
}
