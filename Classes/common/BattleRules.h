// The arithmetic of the battle: enemy HP, kill rewards, level-up gains and prices, criticals, the
// fellows' income while away, chapters, and the lookups into the battle's data tables. Pure
// functions of the save store, these tables, the modifiers and the random source; the battle
// scene owns one and everything else can build one without a scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/CharacterLimits.h"
#include "engine/base/Value.h"

namespace common {

class BattleRules {
public:
    static constexpr int kHeroId = common::kHeroId;
    static constexpr int kEvolutionCap = common::kEvolutionCap;
    static constexpr int kLevelCap = common::kLevelCap;
    static constexpr const char* kMainCharacterFile = "gameInfos/MainCharacter.plist";
    static constexpr const char* kFellowCharactersFile = "gameInfos/FellowCharacters.plist";
    static constexpr const char* kEnemyCharacterFile = "gameInfos/EnemyCharacter.plist";
    static constexpr const char* kShopItemsFile = "gameInfos/ShopItems.plist";
    static constexpr const char* kQuestFile = "gameInfos/Quest.plist";
    static constexpr const char* kStoryFile = "gameInfos/Story.plist";

    // ---- tables --------------------------------------------------------------------------------
    engine::ValueMap charaInfos;      // id as decimal text → base row, with "fellow" added
    engine::ValueVector fellowInfos;  // fellow rows in file order
    engine::ValueMap enemyInfos;      // "normal" rows and the "boss" map
    engine::ValueVector itemInfos;
    engine::ValueVector questInfos;
    engine::ValueVector storyInfos;

    // ---- modifiers (skills and shop items change them) -------------------------------------------
    double heroDamageRate = 1.0;
    double fellowPowerRate = 1.0;
    double coinRate = 1.0;
    double criticalRate = 1.0;
    bool allCritical = false;

    // ---- loading: each file is checked as it is read and every problem is logged ---------------
    // The shop, quest, story and enemy tables (the battle scene's first load).
    void loadTables();
    // Reads the hero's row and puts it into charaInfos; returns the row.
    engine::ValueMap loadHeroInfo();
    void addHeroInfo(engine::ValueMap row);
    // Reads fellowInfos (charaInfos is filled by addFellowInfo, as fellows are created).
    void loadFellowInfos();
    // Adds a fellow's row to charaInfos unless its id is taken (so a fellow never replaces the hero).
    bool addFellowInfo(engine::ValueMap row);
    // Everything, with every fellow row in charaInfos (tools, the QA driver, tests).
    void loadAll();

    // ---- stage, HP and coins -------------------------------------------------------------------
    static double getEnemyHp();
    static double getEnemyHp(int stage);
    static double getBossCorrection();
    static double getBossCorrection(int stage);
    static int getChapterNo(int stage);
    unsigned long long getCoinFromEnemy() const;
    unsigned long long getCoinFromEnemy(int stage) const;
    // What a kill pays: a boss (or mini-boss) kill also takes the stage's boss correction.
    unsigned long long getKillReward(bool boss) const;

    // ---- damage and criticals ------------------------------------------------------------------
    double getHeroTapDamage() const;
    double getFellowHitDamage(int id) const;
    float getCriticalProbability() const;
    // One critical decision for a hit.
    bool decideCritical() const;
    // A multiplier in [5, 10].
    static float getCriticalPower();

    // ---- fellows -------------------------------------------------------------------------------
    // Sum of the stored powers (damage per second) of the fellows on the field.
    double getFellowsPower(const std::vector<int>& fellowIds) const;

    struct FellowIncome {
        int64_t elapsed = 0;             // seconds counted, at most six hours
        unsigned long long kills = 0;    // enemies the fellows beat meanwhile
        unsigned long long coins = 0;    // to pay through the top HUD
        bool showCoinGetDialog = false;  // "coin_get", 0.2 s later
    };
    // What the fellows earned since the last kill, without changing anything.
    FellowIncome getFellowIncome(const std::vector<int>& fellowIds) const;
    // The same, and the period restarts now; the caller pays the coins and shows the dialog.
    FellowIncome settleFellowIncome(const std::vector<int>& fellowIds) const;

    int getApperFellowCount() const;
    int getApperHerosCount() const;

    // ---- level-ups -----------------------------------------------------------------------------
    double getPowerUpIncrement(int id) const;
    // The increment once prevPower is the previous power (as a level-up stores it before adding).
    double getPowerUpIncrement(int id, double prevPower) const;
    // The price of the next level, cached in the save store the first time a level asks for it.
    unsigned long long getPowerUpNeedCoin(int id) const;
    // Digits of the cached price of the current level, 0 when none is cached.
    int getPowerUpNeedCoinLength(int id) const;
    static std::string powerUpNeedCoinKey(int id, int level);

    // ---- evolutions ----------------------------------------------------------------------------
    // The first row of "evolutions" whose "evoNo" is at most evoNo; empty when none qualifies.
    static engine::ValueMap getCurrentEvolution(const engine::ValueMap& charaRow, int evoNo);
    engine::ValueMap getCurrentEvoInfo(int id) const;

    // ---- guarded readings of values the data could get wrong ------------------------------------
    // row[key] when it is a number above 0, else fallback (the loader has logged the row).
    static double positiveNumber(const engine::ValueMap& row, const char* key, double fallback);
    static double getAttackInterval(const engine::ValueMap& charaRow);
    static double getEvoRemuneration(const engine::ValueMap& evolutionRow);
    // A normal enemy row chosen at random; empty when the table has none.
    engine::ValueMap chooseNormalEnemy() const;

    // ---- lookups (copies; empty when nothing matches) ---------------------------------------------
    engine::ValueMap getCharaInfo(int id) const;
    engine::ValueMap getEnemyCharaInfo(const std::string& name) const;
    engine::ValueMap getItemInfo(int id) const;
    engine::ValueMap getItemPartInfo(int id) const;
    int getItemNeedDia(int id) const;
    engine::ValueMap getQuestInfo(int id) const;
    engine::ValueMap getStoryInfo(int id) const;
    std::string getStoryKey(int stage, int timing) const;

private:
    // The "param" of a lasting shop item's owned level, or fallback when none is owned.
    double lastingItemParam(int itemId, double fallback) const;
};

}  // namespace common
