// Small battle tables built in code: a hero, two fellows, the five shop items, quests, story rows
// and enemies, shaped like the game's files and sound enough to pass the load checks.
#pragma once

#include <string>

#include "../game_common/SaveFixture.h"
#include "common/BattleRules.h"
#include "engine/base/Value.h"

namespace fixture {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// The level and the skill parameter grow with the number, so evolution 2 has evoLevel 100 and
// skillParam 20, and a test can tell rows apart. The remuneration is 2.0 in each row.
inline ValueMap evolution(int evoNo) {
    return {
        {"evoNo", Value(evoNo)},
        {"name", Value("evo" + std::to_string(evoNo))},
        {"parts", Value(ValueVector{Value(ValueMap{
                      {"key", Value("head")}, {"path", Value("head" + std::to_string(evoNo) + ".png")}})})},
        {"attack_motions", Value(ValueVector{Value("attack1"), Value("attack2")})},
        {"evoLevel", Value(50 * evoNo)},
        {"evoRemuneration", Value(2.0)},
        {"skillParam", Value(10 * evoNo)},
        {"skillEffectDuration", Value(15)},
        {"skillDescription", Value("攻撃力が%d%%アップ")},
    };
}

// Common base of hero and fellows. Expected values elsewhere rest on the divisors: powerKeisu 4
// gives 10 + 10 / 4 = 12.5, and coinKeisu 2 gives 10 + (10 + 20) / 2 = 25. The evolutions must
// stay in order from highest to lowest, because the lookup takes the first row at or below the
// number.
inline ValueMap character(int id, int defaultPower, int defaultCoin) {
    return {
        {"id", Value(id)},
        {"name", Value("chara" + std::to_string(id))},
        {"defaultPower", Value(defaultPower)},
        {"powerKeisu", Value(4)},
        {"defaultCoin", Value(defaultCoin)},
        {"coinKeisu", Value(2.0)},
        {"jsonFilePath", Value("armature/chara" + std::to_string(id) + ".json")},
        {"animationName", Value("chara" + std::to_string(id))},
        {"position", Value(ValueMap{{"x", Value(320)}, {"y", Value(500)}})},
        {"attackSe", Value("sounds/attack.mp3")},
        {"skillRecoveryTime", Value(600)},
        {"skillName", Value("skill")},
        {"skillDescription", Value("攻撃力が%d%%アップ")},
        {"skillInvocationImgName", Value("skill.png")},
        {"skillLayerImgPath", Value("skill_layer.png")},
        {"strengtheningPath", Value("strength.png")},
        {"charaDialogCopyPath", Value("copy.png")},
        {"shareImagePath", Value("share/chara" + std::to_string(id) + "_%d.png")},
        {"evolutions", Value(ValueVector{Value(evolution(3)), Value(evolution(2)), Value(evolution(1))})},
    };
}

inline ValueMap hero() {
    return character(1, 10, 10);
}

// Adds what only a fellow has: the stage it appears on and its attack timing. The interval of 3
// seconds turns a power of 100 into hits of 300.
inline ValueMap fellow(int id, int appearStage, int defaultPower) {
    ValueMap row = character(id, defaultPower, 100);
    row["appearStage"] = Value(appearStage);
    row["attackInterval"] = Value(3);
    row["attackDelay"] = Value(0.5);
    // Both the outer list and each row are taken by reference, since erasing from a copy would
    // leave the motions in place.
    for (Value& evo : row["evolutions"].asValueVector()) evo.asValueMap().erase("attack_motions");
    return row;
}

// One step of a lasting item. The status is the level that the step leads to, the price is what
// that level costs.
inline ValueMap level(int status, double param, int price) {
    return {{"enableStatus", Value(status)},
            {"descText", Value(std::to_string(status) + "段階")},
            {"requiredPoint", Value(price)},
            {"param", Value(param)}};
}

// The part common to both kinds of item. It is not complete until the caller adds either
// "consumable" or "non_consumable".
inline ValueMap item(int id, const char* key) {
    return {{"id", Value(id)},
            {"key", Value(key)},
            {"name", Value(std::string("item") + std::to_string(id))},
            {"thumbPath", Value("thumb.png")},
            {"description", Value("%s")}};
}

// Tests use these ids, prices and parameters as plain numbers, so a change here changes their
// expected results. Item 4's parameters act as critical probabilities, item 5's as coin
// multipliers.
inline ValueVector shopItems() {
    // A consumable holds a single map without enableStatus; tests tell it from a level by that
    // missing key.
    auto consumable = [](int id, const char* key, double param, int price) {
        ValueMap row = item(id, key);
        row["consumable"] = Value(
            ValueMap{{"descText", Value("x")}, {"requiredPoint", Value(price)}, {"param", Value(param)}});
        return Value(row);
    };
    // A lasting item holds a list of levels, given from highest to lowest like the evolutions.
    auto lasting = [](int id, const char* key, ValueVector levels) {
        ValueMap row = item(id, key);
        row["non_consumable"] = Value(std::move(levels));
        return Value(row);
    };
    return {
        consumable(1, "criticalHit15Second", 15, 3),
        consumable(2, "coinGet", 10, 5),
        consumable(3, "skillRecovery", 0, 2),
        lasting(4, "criticalHitProbabilityUp",
                {Value(level(3, 5.0, 30)), Value(level(2, 3.0, 20)), Value(level(1, 2.0, 10))}),
        lasting(5, "pointDowsing",
                {Value(level(3, 2.0, 30)), Value(level(2, 1.5, 20)), Value(level(1, 1.2, 10))}),
    };
}

// There is no isBoss key here, so a test that finds one in a result knows that the lookup added
// it.
inline ValueMap enemy(const std::string& id) {
    return {{"id", Value(id)},
            {"name", Value("ギア" + id)},
            {"jsonFilePath", Value("armature/" + id + ".json")},
            {"animationName", Value(id)},
            {"parts", Value(ValueVector{})},
            {"talkPosition", Value(ValueMap{{"x", Value(100)}, {"y", Value(200)}})}};
}

// The two groups differ in shape: "normal" is a list, "boss" a map whose key is also the row's id.
inline ValueMap enemies() {
    ValueMap bosses;
    for (const char* key : {"boss1", "boss2", "boss3", "boss4", "boss5", "boss6", "boss7", "boss8", "boss9",
                            "nyaki", "nyaki_evo", "bossLast", "bossLastEvol"})
        bosses[key] = Value(enemy(key));
    return {{"normal", Value(ValueVector{Value(enemy("gear1")), Value(enemy("gear2"))})},
            {"boss", Value(bosses)}};
}

inline ValueVector quests() {
    auto quest = [](int id, const char* key, int condition) {
        return Value(ValueMap{
            {"id", Value(id)},
            {"key", Value(key)},
            {"name", Value(key)},
            {"thumbPath", Value("quest.png")},
            {"description", Value("%d回")},
            {"conditions",
             Value(ValueVector{Value(ValueMap{{"condition", Value(condition)}, {"point", Value(1)}})})},
        });
    };
    // The ids end at 2, which leaves 3 free as an unknown id.
    return {quest(1, "snsShare", 86400), quest(2, "killCount", 100)};
}

// Chapters 1, 2 and 10 are covered only in part on purpose of the empty-key cases: chapter 2 has
// no boss rows, and chapter 10 has no plain "bossAfter".
inline ValueVector stories() {
    auto story = [](int id, const char* key, int chapter, const char* type) {
        return Value(ValueMap{
            {"id", Value(id)},
            {"key", Value(key)},
            {"name", Value(key)},
            {"title", Value(key)},
            {"timingInfo", Value(ValueMap{{"chapterNo", Value(chapter)}, {"type", Value(type)}})},
        });
    };
    return {
        story(0, "opening", 1, "stageStart"),
        story(1, "chapter1_boss_before", 1, "bossBefore"),
        story(2, "chapter1_boss_after", 1, "bossAfter"),
        story(3, "chapter2_start", 2, "stageStart"),
        story(4, "chapter10_boss_after_1", 10, "bossAfter1"),
        story(5, "chapter10_boss_after_2", 10, "bossAfter2"),
        story(6, "chapter10_boss_after_3", 10, "bossAfter3"),
    };
}

// Fellow 2 is there from stage 1, fellow 3 from stage 6. Their powers of 5 and 50 add up to 55, so
// a sum shows which of them were counted.
inline ValueVector fellows() {
    return {Value(fellow(2, 1, 5)), Value(fellow(3, 6, 50))};
}

// Every table in place, as the battle scene has them once it is active.
inline void fill(common::BattleRules& rules) {
    rules.itemInfos = shopItems();
    rules.questInfos = quests();
    rules.storyInfos = stories();
    rules.enemyInfos = enemies();
    rules.addHeroInfo(hero());
    rules.fellowInfos = fellows();
    // Storing the list is one step and registering each row another: this loop puts the fellows
    // next to the hero, where getCharaInfo finds them by id.
    for (const Value& row : rules.fellowInfos) rules.addFellowInfo(row.asValueMap());
}

}  // namespace fixture

// GoogleTest creates a new fixture object for each test, so a test may erase prices or zero
// divisors in rules without affecting the next one.
class RulesTest : public SaveFixture {
protected:
    void SetUp() override {
        // The base class sets up first, so the tables are filled on top of a finished save
        // fixture.
        SaveFixture::SetUp();
        fixture::fill(rules);
    }

    common::BattleRules rules;
};
