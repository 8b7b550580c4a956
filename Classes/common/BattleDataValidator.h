// Checks the battle's data tables when they are loaded, so a broken row is reported once, naming
// the file, the row and the key, instead of turning into a crash or a zero power mid-battle.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace common {

class BattleDataValidator {
public:
    // Each returns one line per problem: "<file>: <row and key>: <what is wrong>"; empty when sound.
    static std::vector<std::string> checkHero(const std::string& file, const engine::ValueMap& row);
    static std::vector<std::string> checkFellows(const std::string& file, const engine::ValueVector& rows);
    static std::vector<std::string> checkEnemies(const std::string& file, const engine::ValueMap& table);
    static std::vector<std::string> checkShopItems(const std::string& file, const engine::ValueVector& rows);
    static std::vector<std::string> checkQuests(const std::string& file, const engine::ValueVector& rows);
    static std::vector<std::string> checkStories(const std::string& file, const engine::ValueVector& rows);
};

}  // namespace common
