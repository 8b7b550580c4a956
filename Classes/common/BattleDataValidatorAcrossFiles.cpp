// What ties the data files together and to play: the story has a row for every moment the battle
// opens one and each row has its conversation, every speaker exists, every quest measure has its
// quest and every quest step is within the game's own numbers.
#include <charconv>
#include <optional>
#include <set>

#include "common/BattleDataValidator.h"
#include "common/BattleRules.h"
#include "common/DataChecker.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Plist.h"

namespace common {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using Problems = BattleDataValidator::Problems;
using namespace datacheck;

namespace {

void append(Problems& to, Problems from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// As the conversation box reads a speaker: a whole decimal number is the hero (1) or a fellow's id.
std::optional<long long> speakerNumber(const std::string& id) {
    long long value = 0;
    const char* end = id.data() + id.size();
    auto [stop, error] = std::from_chars(id.data(), end, value);
    if (id.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

const Value* fellowWithId(const Value& fellows, long long id) {
    for (const Value& row : fellows.asValueVector())
        if (const Value* rowId = find(row, "id"); rowId && isWhole(*rowId) && rowId->asInt64() == id)
            return &row;
    return nullptr;
}

void checkSpeakers(DataChecker& texts, DataChecker& fellowFile, const GameData& data) {
    std::set<std::string> enemies;
    if (const Value* normal = find(data.enemies, "normal"))
        for (const Value& row : normal->asValueVector())
            if (const Value* id = find(row, "id"); id && id->isString()) enemies.insert(id->asString());
    if (const Value* bosses = find(data.enemies, "boss"))
        for (const auto& [key, _] : bosses->asValueMap()) enemies.insert(key);
    std::set<long long> silentFellows;  // reported once each

    for (const auto& [key, lines] : data.storyTexts.asValueMap()) {
        for (const auto& [number, line] : lines.asValueMap()) {
            const Value* who = find(line, "characterId");
            if (!who || !(who->isString() || isWhole(*who))) continue;  // reported by the file's check
            const std::string id = who->asString();
            const std::string place = sub(sub(key, number), "characterId");
            if (id == "hide") continue;
            if (id.find("other-chara") != std::string::npos) {
                if (data.others.isMap() && !find(data.others, id.c_str()))
                    texts.fail(place, "no extra character \"" + id + "\" in " +
                                          BattleDataValidator::kOtherCharacterFile);
            } else if (std::optional<long long> n = speakerNumber(id)) {
                if (*n == BattleRules::kHeroId || !data.fellows.isVector()) continue;
                const Value* fellow = fellowWithId(data.fellows, *n);
                if (!fellow)
                    texts.fail(place, "no fellow with id " + id);
                else if (!find(*fellow, "talkPosition") && silentFellows.insert(*n).second)
                    fellowFile.fail("id " + id, "fellow " + id + " speaks in " +
                                                    BattleDataValidator::kStoryTextFile +
                                                    " but has no \"talkPosition\"");
            } else if (data.enemies.isMap() && !enemies.count(id)) {
                texts.fail(place,
                           "no enemy \"" + id + "\" in " + std::string(BattleRules::kEnemyCharacterFile));
            }
        }
    }
}

// When play unlocks a story row: the battle opens the first row of a chapter and type at these
// moments (and must find one there), or flags it seen without opening it.
struct StoryMoment {
    const char* type;
    int firstChapter, lastChapter;
    bool opened;
};
// clang-format off
const StoryMoment kStoryMoments[] = {
    {"stageStart", 1, 1, false},   // flagged when the tutorial's last conversation closes
    {"stageStart", 2, 10, true},   // flagged by the chapter boss before, opened when its success dialog closes
    {"bossBefore", 1, 10, true},   // a chapter boss appears
    {"bossAfter", 1, 9, true},     // a chapter boss is beaten
    {"bossAfter1", 10, 10, true},  // the three final bosses are beaten
    {"bossAfter2", 10, 10, true},
    {"bossAfter3", 10, 10, true},
};
// clang-format on
constexpr const char* kOpeningStory = "opening";  // the opening and ending scenes unlock their own rows
constexpr const char* kEndingStory = "ending";
constexpr const char* kLastStory = "chapter10_boss_after_3";  // its close plays the ending

const StoryMoment* momentOf(long long chapter, const std::string& type) {
    for (const StoryMoment& moment : kStoryMoments)
        if (type == moment.type && chapter >= moment.firstChapter && chapter <= moment.lastChapter)
            return &moment;
    return nullptr;
}

// Every moment the battle opens has its conversation, and every row but the opening and the
// ending is unlocked by play: its moment is reached and it is the first row there.
void checkStoryMoments(DataChecker& c, const Value& stories) {
    std::set<std::string> keys;
    for (const Value& row : stories.asValueVector())
        if (const Value* key = find(row, "key")) keys.insert(key->asString());
    for (const char* needed : {kOpeningStory, kEndingStory, kLastStory})
        if (!keys.count(needed)) c.fail("", std::string("no row keyed \"") + needed + "\"");

    std::map<std::pair<long long, std::string>, std::pair<size_t, std::string>> first;
    const ValueVector& rows = stories.asValueVector();
    for (size_t index = 0; index < rows.size(); ++index) {
        const Value* key = find(rows[index], "key");
        const Value* timing = find(rows[index], "timingInfo");
        const Value* chapter = timing ? find(*timing, "chapterNo") : nullptr;
        const Value* type = timing ? find(*timing, "type") : nullptr;
        if (!key || !key->isString() || !chapter || !isWhole(*chapter) || !type || !type->isString())
            continue;  // reported by the field checks
        const std::string name = key->asString();
        const auto moment = std::make_pair(chapter->asInt64(), type->asString());
        auto [earlier, fresh] = first.emplace(moment, std::make_pair(index, name));
        if (name == kOpeningStory || name == kEndingStory) continue;
        const std::string what = "chapter " + std::to_string(moment.first) + " \"" + moment.second + "\"";
        if (!momentOf(moment.first, moment.second))
            c.fail(sub("", index),
                   what + " is never opened or flagged in play: \"" + name + "\" could never be unlocked");
        else if (!fresh)
            c.fail(sub("", index), what + " is row [" + std::to_string(earlier->second.first) +
                                       "]'s moment too: only the first row there is ever opened");
    }
    for (const StoryMoment& moment : kStoryMoments) {
        if (!moment.opened) continue;
        for (int chapter = moment.firstChapter; chapter <= moment.lastChapter; ++chapter) {
            const std::string what = "chapter " + std::to_string(chapter) + " \"" + moment.type + "\"";
            auto hit = first.find({chapter, moment.type});
            if (hit == first.end())
                c.fail("", "no episode for " + what + ": the battle opens one there");
            else if (hit->second.second == kOpeningStory || hit->second.second == kEndingStory)
                c.fail(sub("", hit->second.first), what + " is asked for in battle, where \"" +
                                                       hit->second.second + "\" is no conversation");
        }
    }
    auto final = first.find({10, "bossAfter3"});
    if (final != first.end() && final->second.second != kLastStory)
        c.fail(sub("", final->second.first), std::string("the last final boss's story must be keyed \"") +
                                                 kLastStory + "\": it unlocks the ending");
}

void checkStoryConversations(DataChecker& stories, const GameData& data) {
    if (!data.storyTexts.isMap()) return;
    for (size_t i = 0; i < data.stories.asValueVector().size(); ++i) {
        const Value* key = find(data.stories.asValueVector()[i], "key");
        if (!key || !key->isString() || key->asString() == "opening" || key->asString() == "ending") continue;
        if (!find(data.storyTexts, key->asString().c_str()))
            stories.fail(sub(sub("", i), "key"), "no conversation \"" + key->asString() + "\" in " +
                                                     BattleDataValidator::kStoryTextFile);
    }
}

// How many evolutions coins can buy in all: each character from evolution 1 up to the cap, as long
// as the level each step asks for can be reached.
int evolutionsThatExist(const GameData& data) {
    ValueVector cast;
    if (data.hero.isMap()) cast.push_back(data.hero);
    for (const Value& fellow : data.fellows.asValueVector()) cast.push_back(fellow);
    int total = 0;
    for (const Value& character : cast) {
        const Value* evolutions = find(character, "evolutions");
        if (!evolutions) continue;
        for (int evoNo = 1; evoNo < BattleRules::kEvolutionCap; ++evoNo) {
            // The battle's row for an evolution: the first whose "evoNo" is at most it.
            const Value* row = nullptr;
            for (const Value& candidate : evolutions->asValueVector())
                if (const Value* n = find(candidate, "evoNo"); n && n->asInt64() <= evoNo) {
                    row = &candidate;
                    break;
                }
            const Value* level = row ? find(*row, "evoLevel") : nullptr;
            if (!level || !isWhole(*level) || level->asInt64() > BattleRules::kLevelCap) break;
            ++total;
        }
    }
    return total;
}

void checkQuestSteps(DataChecker& quests, const GameData& data) {
    std::set<std::string> keys;
    for (const Value& quest : data.quests.asValueVector())
        if (const Value* key = find(quest, "key")) keys.insert(key->asString());
    for (const char* key : BattleDataValidator::kQuestKeys)
        if (!keys.count(key)) quests.fail("", std::string("no quest for \"") + key + "\"");
    if (!data.hero.isMap() || !data.fellows.isVector()) return;
    const int evolutions = evolutionsThatExist(data);
    const size_t characters = 1 + data.fellows.asValueVector().size();
    for (size_t i = 0; i < data.quests.asValueVector().size(); ++i) {
        const Value& quest = data.quests.asValueVector()[i];
        const Value* key = find(quest, "key");
        // The other measures grow without end: kills, bosses, skills, days, and a share's period.
        if (!key || key->asString() != "evolutionCount") continue;
        const Value* conditions = find(quest, "conditions");
        for (size_t j = 0; conditions && j < conditions->asValueVector().size(); ++j) {
            const Value* n = find(conditions->asValueVector()[j], "condition");
            if (!n || !isWhole(*n) || n->asInt64() <= evolutions) continue;
            quests.fail(sub(sub(sub(sub("", i), "conditions"), j), "condition"),
                        std::to_string(n->asInt64()) + " evolutions can never be made: the " +
                            std::to_string(characters) + " characters evolve " + std::to_string(evolutions) +
                            " times in all with coins (dia evolutions are not counted)");
        }
    }
}

}  // namespace

Problems BattleDataValidator::checkAll(const GameData& data) {
    Problems problems;
    // A null table was not read; its reader has said why.
    if (!data.hero.isNull()) append(problems, checkHero(BattleRules::kMainCharacterFile, data.hero));
    if (!data.fellows.isNull())
        append(problems, checkFellows(BattleRules::kFellowCharactersFile, data.fellows));
    if (!data.enemies.isNull())
        append(problems, checkEnemies(BattleRules::kEnemyCharacterFile, data.enemies));
    if (!data.others.isNull()) append(problems, checkOtherCharacters(kOtherCharacterFile, data.others));
    if (!data.shopItems.isNull())
        append(problems, checkShopItems(BattleRules::kShopItemsFile, data.shopItems));
    if (!data.quests.isNull()) append(problems, checkQuests(BattleRules::kQuestFile, data.quests));
    if (!data.stories.isNull()) append(problems, checkStories(BattleRules::kStoryFile, data.stories));
    if (!data.storyTexts.isNull()) append(problems, checkStoryTexts(kStoryTextFile, data.storyTexts));
    if (!data.dialogTexts.isNull()) append(problems, checkDialogTexts(kDialogTextFile, data.dialogTexts));

    DataChecker stories(BattleRules::kStoryFile), texts(kStoryTextFile),
        fellows(BattleRules::kFellowCharactersFile), quests(BattleRules::kQuestFile);
    if (data.stories.isVector()) {
        checkStoryMoments(stories, data.stories);
        checkStoryConversations(stories, data);
    }
    if (data.storyTexts.isMap()) checkSpeakers(texts, fellows, data);
    if (data.quests.isVector()) checkQuestSteps(quests, data);
    for (DataChecker* checker : {&stories, &texts, &fellows, &quests}) append(problems, checker->take());
    return problems;
}

GameData BattleDataValidator::load(Problems& problems) {
    auto* files = engine::FileUtils::getInstance();
    auto read = [&](const char* name) {
        DataChecker file(name);
        Value value;
        if (files->fullPathForFilename(name).empty()) {
            file.fail("", "the file is missing");
        } else if (std::optional<std::string> text = files->getStringFromFile(name)) {
            engine::PlistResult result = engine::parsePlist(*text, name);
            if (result.ok())
                value = std::move(result.value);
            else
                file.fail("", "not a readable property list (" + result.error + ")");
        } else {
            file.fail("", "the file cannot be read");
        }
        append(problems, file.take());
        return value;
    };
    GameData data;
    data.hero = read(BattleRules::kMainCharacterFile);
    data.fellows = read(BattleRules::kFellowCharactersFile);
    data.enemies = read(BattleRules::kEnemyCharacterFile);
    data.others = read(kOtherCharacterFile);
    data.shopItems = read(BattleRules::kShopItemsFile);
    data.quests = read(BattleRules::kQuestFile);
    data.stories = read(BattleRules::kStoryFile);
    data.storyTexts = read(kStoryTextFile);
    data.dialogTexts = read(kDialogTextFile);
    return data;
}

}  // namespace common
