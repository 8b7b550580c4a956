// The one statement of what the game's data files must hold: the battle checks each table as it
// loads it, and tools/check-data checks them all together, with what ties them to each other and
// to play (every story row can be unlocked, every quest step can be met).
#pragma once

#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace common {

// Every data file, as read; a missing or unreadable file is null (its reader has said why).
struct GameData {
    engine::Value hero, fellows, enemies, others, shopItems, quests, stories, storyTexts, dialogTexts;
};

class BattleDataValidator {
public:
    static constexpr const char* kOtherCharacterFile = "gameInfos/OtherCharacter.plist";
    static constexpr const char* kStoryTextFile = "text/StoryText.plist";
    static constexpr const char* kDialogTextFile = "text/CommonDialog.plist";
    // What a quest can count; a quest of any other key is never cleared.
    static constexpr const char* kQuestKeys[] = {"snsShare",      "killCount",      "skillCount",
                                                 "bossKillCount", "evolutionCount", "heroSkillCount",
                                                 "appLaunchCount"};

    // Each returns one line per problem: "<file>: <path to the value>: <what is wrong>", where the
    // path names the row and the key ("[2].consumable.requiredPoint"); empty when sound.
    using Problems = std::vector<std::string>;
    static Problems checkHero(const std::string& file, const engine::Value& row);
    static Problems checkFellows(const std::string& file, const engine::Value& rows);
    static Problems checkEnemies(const std::string& file, const engine::Value& table);
    static Problems checkOtherCharacters(const std::string& file, const engine::Value& table);
    static Problems checkShopItems(const std::string& file, const engine::Value& rows);
    static Problems checkQuests(const std::string& file, const engine::Value& rows);
    static Problems checkStories(const std::string& file, const engine::Value& rows);
    static Problems checkStoryTexts(const std::string& file, const engine::Value& table);
    static Problems checkDialogTexts(const std::string& file, const engine::Value& table);

    // Every file of data, then what ties them together: each speaker exists, each story row has its
    // conversation, each story row is opened or flagged by play, each quest step can be met.
    static Problems checkAll(const GameData& data);

    // Reads every data file through the engine's search paths; a file that is missing or is no
    // property list is a problem.
    static GameData load(Problems& problems);
};

}  // namespace common
