// What each character's skill does to the fight, named by the skill's id (its character's id); the
// battle state applies it, the skill's button only counts it down.
#pragma once

enum class SkillEffect {
    HeroStrike = 1,     // a blow of the hero's power times the parameter
    FellowPower = 2,    // the fellows hit twice as hard
    FellowSpeed = 3,    // the fellows attack twice as often
    EnemyHpStrike = 4,  // a blow of the parameter's percentage of the enemy's HP
    HeroPower = 5,      // the hero hits twice as hard
    TapCoin = 6,        // every tap earns a hundredth of a kill's coins
    Critical = 7,       // criticals five times as likely
};
