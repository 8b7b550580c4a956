// The shapes the game relies on in each data file: required keys and their types, divisors and
// durations above zero, lists ordered the way the lookups walk them, ids the menus count through,
// and texts whose placeholders match what the code fills in.
#include "common/BattleDataValidator.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "common/CharacterLimits.h"
#include "common/DataChecker.h"

namespace common {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using Problems = BattleDataValidator::Problems;
using Kind = DataChecker::Kind;
using Placeholder = DataChecker::Placeholder;
using namespace datacheck;

namespace {

// Each public check takes one file's parsed content, makes a DataChecker under the file's name,
// walks the content and hands back the gathered problems with take(). A problem does not end the
// walk, so one run can list several; a check leaves early only where the top container has the
// wrong shape, or the hero's row is empty. The constant tables hold the names the code relies on,
// and the helpers check the nested rows, some of them for several files. Rules over a whole list,
// such as order or an unbroken run, work on the values read from its rows. No table changes and
// each call has its own checker, so the files can be checked in any order.
const char* const kBossKeys[] = {"boss1", "boss2", "boss3", "boss4",     "boss5",    "boss6",       "boss7",
                                 "boss8", "boss9", "nyaki", "nyaki_evo", "bossLast", "bossLastEvol"};

// Item key to the name of the field that must hold its data. checkShopItems uses the value both to
// look that field up in the row and to word the problem, so the values must be spelled exactly as
// the fields in the data. A new item effect needs an entry here, or its row is reported as
// unknown.
const std::map<std::string, std::string> kShopKinds = {
    {"criticalHit15Second", "consumable"}, {"coinGet", "consumable"},
    {"skillRecovery", "consumable"},       {"criticalHitProbabilityUp", "non_consumable"},
    {"pointDowsing", "non_consumable"},
};
// The battle rules read the lasting items by id.
const std::map<long long, std::string> kShopKeyById = {{4, "criticalHitProbabilityUp"}, {5, "pointDowsing"}};

// The values accepted for a story row's "type". The message in checkStories spells the same list
// out by hand, so a change here must be made there too.
const std::set<std::string> kStoryTypes = {"stageStart", "bossBefore", "bossAfter",
                                           "bossAfter1", "bossAfter2", "bossAfter3"};
// Conversations the code opens by name rather than through the story table.
const char* const kConversationsByCode[] = {"tutorial_before", "tutorial_after"};

// A dialog text the code asks for by key, with the one placeholder its text must carry. The pair
// serves twice in checkDialogTexts: the key must be present, and its text must fit the
// placeholder.
struct DialogText {
    const char* key;
    Placeholder placeholder;
};
// A text in the data file that is not listed here is still checked, as one without a placeholder.
// So a new text that gets a value filled in needs its entry here, or its placeholder is reported
// as a problem.
const DialogText kDialogTexts[] = {
    {"tutorial_1", Placeholder::None},
    {"tutorial_2", Placeholder::None},
    {"tutorial_3", Placeholder::None},
    {"tutorial_4", Placeholder::None},
    {"tutorial_5", Placeholder::None},
    {"tutorial_6", Placeholder::None},
    {"tutorial_7", Placeholder::None},
    {"tutorial_8", Placeholder::None},
    {"tutorial_9", Placeholder::None},
    {"dia_shortage", Placeholder::None},
    {"coin_get", Placeholder::Text},
    {"unity_ads_receive_callback", Placeholder::None},
    {"dia_use_evol", Placeholder::Integer},
    {"dia_use_level_up", Placeholder::Integer},
    // What the launch says of a save it could not read or cannot write.
    {"save_read_only", Placeholder::None},
    {"save_broken", Placeholder::None},
    {"save_backup_offer", Placeholder::Text},
    {"save_restore_failed", Placeholder::None},
    {"save_log_damaged", Placeholder::None},
    {"save_disk_full", Placeholder::None},
};

// Shared by evolution rows, enemies and extra characters. A row without a usable "parts" list ends
// the check here, since there are no entries to walk.
void checkParts(DataChecker& c, const Value& row, const std::string& path) {
    const Value* parts = c.field(row, path, "parts", Kind::List);
    if (!parts) return;
    for (const DataChecker::Row& part : c.rows(*parts, sub(path, "parts"))) {
        const std::string place = sub(sub(path, "parts"), part.index);
        c.field(*part.value, place, "key", Kind::Text);
        c.field(*part.value, place, "path", Kind::Text);
    }
}

// Both coordinates may be fractions and have no range here; only their type is checked. They are
// looked at only once the point itself has proved to be a dictionary.
void checkPoint(DataChecker& c, const Value& row, const std::string& path, const char* key) {
    if (const Value* point = c.field(row, path, key, Kind::Dict)) {
        c.field(*point, sub(path, key), "x", Kind::Number);
        c.field(*point, sub(path, key), "y", Kind::Number);
    }
}

// Checks the fields the hero and the fellows have in common, then those of one side: attack
// motions for the hero, appearance and attack timing for a fellow. Calls whose result is dropped
// are there for the problems they record. An empty path means the row is the whole file, as for
// the hero; a fellow's path starts at its place in the list.
void checkCharacter(DataChecker& c, const Value& row, const std::string& path, bool hero) {
    c.field(row, path, "id", Kind::Whole);
    c.field(row, path, "name", Kind::Text);
    // The base values may be 0, but their "Keisu" partners must be above it: a defaultPower of 0
    // passes while a powerKeisu of 0 is reported.
    c.atLeast(row, path, "defaultPower", 0);
    c.aboveZero(row, path, "powerKeisu");
    c.atLeast(row, path, "defaultCoin", 0);
    c.aboveZero(row, path, "coinKeisu");
    checkPoint(c, row, path, "position");
    for (const char* key :
         {"jsonFilePath", "animationName", "attackSe", "skillName", "skillInvocationImgName",
          "strengtheningPath", "skillLayerImgPath", "charaDialogCopyPath"})
        c.field(row, path, key, Kind::Text);
    c.atLeast(row, path, "skillRecoveryTime", 0);
    // The share picture is a format filled with the evolution number.
    if (const Value* share = c.field(row, path, "shareImagePath", Kind::Text)) {
        // One entry per placeholder, holding its conversion letter: a path with a single %d gives
        // one 'd' and passes, one with %s or with two %d is reported. The size is tested first
        // because found[0] must not be read from an empty list.
        const std::vector<char> found = placeholders(share->asString());
        if (found.size() != 1 || (found[0] != 'd' && found[0] != 'i'))
            c.fail(sub(path, "shareImagePath"), "expected one integer placeholder for the evolution number");
    }
    // The detail dialog fills the base row's skill text with the current evolution's "skillParam".
    c.format(sub(path, "skillDescription"), c.field(row, path, "skillDescription", Kind::Text),
             Placeholder::Integer);
    // The hero's row is not asked for these, so they can be left out of its file.
    if (!hero) {
        c.field(row, path, "appearStage", Kind::Whole);
        c.aboveZero(row, path, "attackInterval");
        c.atLeast(row, path, "attackDelay", 0);
    }

    const Value* evolutions = c.field(row, path, "evolutions", Kind::List);
    // Everything below reads the evolution list, so without it the remaining rules have nothing to
    // judge.
    if (!evolutions) return;
    const std::string listPath = sub(path, "evolutions");
    if (evolutions->asValueVector().empty()) c.fail(listPath, "no evolution rows");
    // Holds just the evoNo values that could be read, in file order. A row with an unreadable one
    // is left out, so it does not also set off the order rule: 3, unreadable, 1 is judged as 3, 1.
    std::vector<long long> numbers;
    for (const DataChecker::Row& evo : c.rows(*evolutions, listPath)) {
        const std::string place = sub(listPath, evo.index);
        const Value& e = *evo.value;
        if (const Value* evoNo = c.field(e, place, "evoNo", Kind::Whole)) numbers.push_back(evoNo->asInt64());
        c.field(e, place, "name", Kind::Text);
        checkParts(c, e, place);
        // The motions are plain texts and not dictionaries, so the list is walked by index here
        // and each entry is tested for being a string.
        if (hero) {
            if (const Value* motions = c.field(e, place, "attack_motions", Kind::List)) {
                const ValueVector& list = motions->asValueVector();
                if (list.empty()) c.fail(sub(place, "attack_motions"), "no attack motion");
                for (size_t i = 0; i < list.size(); ++i)
                    if (!list[i].isString())
                        c.fail(sub(sub(place, "attack_motions"), i), "expected a movement name");
            }
        }
        c.field(e, place, "evoLevel", Kind::Whole);
        c.aboveZero(e, place, "evoRemuneration");
        // Any number passes, negative or fractional, while the duration on the next line must be
        // above zero.
        c.field(e, place, "skillParam", Kind::Number);
        c.aboveZero(e, place, "skillEffectDuration");
        c.format(sub(place, "skillDescription"), c.field(e, place, "skillDescription", Kind::Text),
                 Placeholder::Integer);
    }
    // The first row whose evoNo is at most the character's is taken, so the list must run downwards.
    bool downwards = true;
    // The comparison is strict, so a repeated number fails as well: 3, 2, 2 is reported, whereas
    // 5, 3, 1 passes because gaps are allowed. With no number or a single one the flag stays true.
    for (size_t i = 1; i < numbers.size(); ++i) downwards = downwards && numbers[i] < numbers[i - 1];
    if (!downwards) {
        std::string list;
        // The numbers are listed as they were found, so the misplaced row can be spotted from the
        // message alone.
        for (long long n : numbers) list += (list.empty() ? "" : ", ") + std::to_string(n);
        c.fail(listPath, "rows must be listed from the highest \"evoNo\" down, found [" + list + "]");
    }
    // The lowest number is searched for and not taken from the end, since the list may be in the
    // wrong order. Rows 3, 2 run downwards but fail here: a character at evolution 1 would find no
    // row with evoNo at most 1. The test for an empty list must come first, as min_element would
    // then return end(), which must not be read.
    if (!numbers.empty() && *std::min_element(numbers.begin(), numbers.end()) != 1)
        c.fail(listPath, "no row applies from evolution 1 (the lowest \"evoNo\" must be 1)");
}

// Covers what normal enemies and bosses share. The "id" is left to checkEnemies, which asks it of
// normal enemies only; bosses are found by their key in the dictionary.
void checkEnemyRow(DataChecker& c, const Value& row, const std::string& path) {
    c.field(row, path, "name", Kind::Text);
    c.field(row, path, "jsonFilePath", Kind::Text);
    c.field(row, path, "animationName", Kind::Text);
    checkParts(c, row, path);
    checkPoint(c, row, path, "talkPosition");
}

// Checks one purchasable part: the single part of a consumable item, or one level of a lasting
// item. The key picks the extra rules for "param"; checkShopLevels passes an empty key, so a level
// gets the common rules only.
void checkConsumable(DataChecker& c, const Value& part, const std::string& path, const std::string& key) {
    c.field(part, path, "descText", Kind::Text);
    c.atLeast(part, path, "requiredPoint", 0);
    // The price is fetched again with find because the bound above works on the number alone: 2.5
    // is at least 0 and would pass it. A missing price skips this test.
    if (const Value* price = find(part, "requiredPoint"); price && !isWhole(*price))
        c.fail(sub(path, "requiredPoint"), "expected a whole number, found " + shown(*price));
    const Value* param = c.field(part, path, "param", Kind::Number);
    if (!param) return;
    // For the other items a fraction in "param" is accepted.
    if (key == "coinGet" && !isWhole(*param))
        c.fail(sub(path, "param"), "read as a whole number: the fraction is lost");
    // Written as a negated "above 0" so that a value that is not a number is reported too, besides
    // 0 and negatives.
    if (key == "criticalHit15Second" && !(param->asDouble() > 0))
        c.fail(sub(path, "param"), "the spell must last above 0 seconds");
}

// Checks each level and then the run of their numbers. An item with three levels must list
// enableStatus 3, 2, 1.
void checkShopLevels(DataChecker& c, const Value& row, const std::string& path) {
    const Value* levels = c.field(row, path, "non_consumable", Kind::List);
    if (!levels) return;
    const std::string listPath = sub(path, "non_consumable");
    if (levels->asValueVector().empty()) c.fail(listPath, "no levels");
    std::vector<long long> statuses;
    for (const DataChecker::Row& level : c.rows(*levels, listPath)) {
        const std::string place = sub(listPath, level.index);
        // Only readable numbers are collected, and the run below is measured by how many there
        // are, not by how many rows the list has.
        if (const Value* status = c.field(*level.value, place, "enableStatus", Kind::Whole))
            statuses.push_back(status->asInt64());
        checkConsumable(c, *level.value, place, "");
    }
    // The next level is the first with enableStatus <= owned + 1, so the list runs N, N-1, …, 1.
    bool gapless = true;
    // With three values the expected ones are 3 - 0, 3 - 1 and 3 - 2. A list 3, 1 has two values
    // and so expects 2 first, which makes the gap show at the first step; a rising list 1, 2 fails
    // in the same way. An empty list passes, its lack of levels being reported above. The index
    // stays below the size, so the unsigned subtraction cannot wrap.
    for (size_t i = 0; i < statuses.size(); ++i)
        gapless = gapless && statuses[i] == static_cast<long long>(statuses.size() - i);
    if (!gapless) {
        std::string list;
        for (long long n : statuses) list += (list.empty() ? "" : ", ") + std::to_string(n);
        c.fail(listPath,
               "levels must be listed from the highest \"enableStatus\" down to 1 without gaps, found [" +
                   list + "]");
    }
}

// Goes over the lines twice: first the keys, which must be exactly 1 to N, then the content. The
// content is checked even for a line with a bad key, so both kinds of problem turn up in one run.
void checkConversation(DataChecker& c, const std::string& key, const Value& lines) {
    if (!lines.isMap()) {
        c.fail(key, "expected a dictionary of numbered lines, found " + shown(lines));
        return;
    }
    if (!find(lines, "1")) c.fail(key, "no line \"1\": the conversation would be empty");
    std::vector<long long> numbers;
    for (const auto& [name, line] : lines.asValueMap()) {
        const bool number = !name.empty() && name.size() < 10 && name[0] != '0' &&
                            name.find_first_not_of("0123456789") == std::string::npos;
        if (number)
            numbers.push_back(std::stoll(name));
        else
            c.fail(sub(key, name), "line keys are the numbers 1, 2, 3, ...");
    }
    // The keys are texts, and text order would put "10" before "2", so the numbers are sorted
    // before the run is compared with 1, 2, 3.
    std::sort(numbers.begin(), numbers.end());
    for (size_t i = 0; i < numbers.size(); ++i)
        if (numbers[i] != static_cast<long long>(i + 1)) {
            c.fail(key,
                   "line \"" + std::to_string(i + 1) + "\" is missing: the lines after it would never show");
            // After the first gap every later number is out of place as well, so going on would
            // only repeat the same problem.
            break;
        }
    for (const auto& [name, line] : lines.asValueMap()) {
        const std::string place = sub(key, name);
        if (!line.isMap()) {
            c.fail(place, "expected a line dictionary, found " + shown(line));
            continue;
        }
        // A speaker may be given as a number, like the ids of the hero and the fellows, or as a
        // text, like those of normal enemies. A field call asks for one kind, so this either-or is
        // tested by hand.
        for (const char* speaker : {"characterId", "talkCharacterId"}) {
            const Value* who = find(line, speaker);
            if (!who)
                c.fail(place, std::string("key \"") + speaker + "\" is missing");
            else if (!who->isString() && !isWhole(*who))
                c.fail(sub(place, speaker), "expected a text or a whole number, found " + shown(*who));
        }
        c.field(line, place, "name", Kind::Text);
        if (const Value* contents = c.field(line, place, "contents", Kind::Text);
            contents && contents->asString().empty())
            c.fail(sub(place, "contents"), "the line is empty");
        c.field(line, place, "startAction", Kind::Text, true);
        c.field(line, place, "endAction", Kind::Text, true);
    }
}

}  // namespace

// ---- one file at a time --------------------------------------------------------------------------

Problems BattleDataValidator::checkHero(const std::string& file, const Value& row) {
    DataChecker c(file);
    if (!row.isMap() || row.asValueMap().empty()) {
        c.fail("", "expected the hero's row (a dictionary), found " + shown(row));
        return c.take();
    }
    checkCharacter(c, row, "", true);
    // The id's presence and type were covered by checkCharacter; the guards here keep the value
    // from being read when it is missing or not whole.
    if (const Value* id = find(row, "id"); id && isWhole(*id) && id->asInt64() != kHeroId)
        c.fail("id", "the hero's id must be 1, found " + shown(*id));
    return c.take();
}

Problems BattleDataValidator::checkFellows(const std::string& file, const Value& list) {
    DataChecker c(file);
    const std::vector<DataChecker::Row> rows = c.rows(list, "");
    // Empty until the first stage has been read, so the first fellow is compared with nothing.
    std::optional<double> previousStage;
    for (const DataChecker::Row& row : rows) {
        const std::string place = sub("", row.index);
        checkCharacter(c, *row.value, place, false);
        // Equal stages pass, so several fellows may join at the same one: 5, 5, 8 is fine and 5,
        // 8, 7 is reported at the 7. A row whose stage is not a number is skipped and leaves the
        // previous value standing.
        if (const Value* stage = find(*row.value, "appearStage"); stage && isNumber(*stage)) {
            if (previousStage && stage->asDouble() < *previousStage)
                c.fail(sub(place, "appearStage"), "fellows must be listed in order of appearance");
            previousStage = stage->asDouble();
        }
    }
    // The fellows' ids carry on straight after the hero's, so their run starts at 2.
    c.idRun(rows, kHeroId + 1, "fellows (the hero is 1)");
    return c.take();
}

Problems BattleDataValidator::checkEnemies(const std::string& file, const Value& table) {
    DataChecker c(file);
    if (!table.isMap()) {
        c.fail("", "expected a dictionary with \"normal\" and \"boss\", found " + shown(table));
        return c.take();
    }
    if (const Value* normal = c.field(table, "", "normal", Kind::List)) {
        if (normal->asValueVector().empty()) c.fail("normal", "no normal enemy");
        for (const DataChecker::Row& row : c.rows(*normal, "normal")) {
            const std::string place = sub("normal", row.index);
            checkEnemyRow(c, *row.value, place);
            // A normal enemy's id is its name key, which conversations use to call it.
            c.field(*row.value, place, "id", Kind::Text);
        }
    }
    if (const Value* bosses = c.field(table, "", "boss", Kind::Dict)) {
        // First the bosses that must exist, then the shape of every row present. The second loop
        // goes by the file's own keys, so a boss beyond the required ones is checked too.
        for (const char* key : kBossKeys)
            if (!find(*bosses, key)) c.fail("boss", std::string("boss \"") + key + "\" is missing");
        for (const auto& [key, row] : bosses->asValueMap()) {
            if (!row.isMap())
                c.fail(sub("boss", key), "expected a dictionary, found " + shown(row));
            else
                checkEnemyRow(c, row, sub("boss", key));
        }
    }
    return c.take();
}

Problems BattleDataValidator::checkOtherCharacters(const std::string& file, const Value& table) {
    DataChecker c(file);
    if (!table.isMap()) {
        c.fail("", "expected a dictionary of extra characters, found " + shown(table));
        return c.take();
    }
    // A badly formed id does not end the check of its row; only a row that is no dictionary is
    // passed over.
    for (const auto& [key, row] : table.asValueMap()) {
        // The conversation box tells an extra character from an enemy by this part of its id.
        if (key.find("other-chara") == std::string::npos)
            c.fail(key, "an extra character's id must contain \"other-chara\"");
        if (!row.isMap()) {
            c.fail(key, "expected a dictionary, found " + shown(row));
            continue;
        }
        c.field(row, key, "jsonFilePath", Kind::Text);
        c.field(row, key, "animationName", Kind::Text);
        checkParts(c, row, key);
    }
    return c.take();
}

Problems BattleDataValidator::checkShopItems(const std::string& file, const Value& list) {
    DataChecker c(file);
    const std::vector<DataChecker::Row> rows = c.rows(list, "");
    // A failed emplace is what reveals a repeated key. Rows without a readable key do not enter,
    // so two of them do not count as duplicates of each other.
    std::map<std::string, size_t> keysSeen;
    for (const DataChecker::Row& row : rows) {
        const std::string place = sub("", row.index);
        const Value& item = *row.value;
        const Value* id = c.field(item, place, "id", Kind::Whole);
        const Value* key = c.field(item, place, "key", Kind::Text);
        c.field(item, place, "name", Kind::Text);
        c.field(item, place, "thumbPath", Kind::Text);
        c.format(sub(place, "description"), c.field(item, place, "description", Kind::Text),
                 Placeholder::Text);
        // Stays empty without a readable key. The comparison with the fixed ids further down then
        // fails, so item 4 without a key is also told which key it must have.
        const std::string name = key ? key->asString() : "";
        if (key) {
            // The owned level is stored under the key.
            if (name.size() > 99) c.fail(sub(place, "key"), "longer than 99 bytes");
            if (!keysSeen.emplace(name, row.index).second)
                c.fail(sub(place, "key"),
                       "\"" + name + "\" is used twice: both would share one stored level");
            // Ties the key to the field that must be there: "coinGet" needs "consumable",
            // "pointDowsing" needs "non_consumable". An unknown key has no field to ask for, so
            // the known ones are listed instead.
            auto kind = kShopKinds.find(name);
            if (kind == kShopKinds.end()) {
                std::string known;
                for (const auto& [k, _] : kShopKinds) known += (known.empty() ? "" : ", ") + k;
                c.fail(sub(place, "key"), "\"" + name + "\" is no item effect (" + known + ")");
            } else if (!find(item, kind->second.c_str())) {
                c.fail(place, "\"" + name + "\" is a " +
                                  (kind->second == "consumable" ? "consumable" : "non-consumable") +
                                  " item: key \"" + kind->second + "\" is missing");
            }
        }
        // Ids other than 4 and 5 are not tied to a key here. A row with id 4 and key "coinGet" is
        // reported, although that key is valid in itself.
        if (id) {
            auto expected = kShopKeyById.find(id->asInt64());
            if (expected != kShopKeyById.end() && name != expected->second)
                c.fail(sub(place, "key"), "item " + std::to_string(expected->first) + " must be \"" +
                                              expected->second + "\": the battle rules read it by id");
        }
        // The field present decides the shape to check, not the key, so the contents are examined
        // even when the key is unknown or belongs to the other kind.
        if (find(item, "consumable")) {
            if (const Value* part = c.field(item, place, "consumable", Kind::Dict))
                checkConsumable(c, *part, sub(place, "consumable"), name);
        } else {
            checkShopLevels(c, item, place);
        }
    }
    c.idRun(rows, 1, "shop rows");
    return c.take();
}

Problems BattleDataValidator::checkQuests(const std::string& file, const Value& list) {
    DataChecker c(file);
    const std::vector<DataChecker::Row> rows = c.rows(list, "");
    std::map<std::string, size_t> keys;
    for (const DataChecker::Row& row : rows) {
        const std::string place = sub("", row.index);
        const Value& quest = *row.value;
        const Value* id = c.field(quest, place, "id", Kind::Whole);
        const Value* key = c.field(quest, place, "key", Kind::Text);
        c.field(quest, place, "name", Kind::Text);
        c.field(quest, place, "thumbPath", Kind::Text);
        const Value* description = c.field(quest, place, "description", Kind::Text);
        const std::string name = key ? key->asString() : "";
        if (key) {
            if (std::find(std::begin(kQuestKeys), std::end(kQuestKeys), name) == std::end(kQuestKeys)) {
                std::string known;
                for (const char* k : kQuestKeys) known += std::string(known.empty() ? "" : ", ") + k;
                c.fail(sub(place, "key"),
                       "\"" + name + "\" is no quest measure: it could never be cleared (" + known + ")");
            }
            // When the key is already taken, emplace leaves the map alone and returns the earlier
            // entry, whose row number goes into the message.
            auto [it, fresh] = keys.emplace(name, row.index);
            if (!fresh)
                c.fail(sub(place, "key"), "\"" + name + "\" is used twice (also at [" +
                                              std::to_string(it->second) +
                                              "]): its conditions would share their flags");
        }
        // The share quest may leave its period (seconds) unsaid.
        if (!(name == "snsShare" && description && placeholders(description->asString()).empty()))
            c.format(sub(place, "description"), description, Placeholder::Integer);
        // The test runs one way: quest 1 must be the share quest, but a share quest under another
        // id is not reported by it. An unreadable key counts as a wrong one, because the name is
        // then empty.
        if (id && id->asInt64() == 1 && name != "snsShare")
            c.fail(sub(place, "key"),
                   "quest 1 must be the share quest \"snsShare\": its button is handled by id");

        const Value* conditions = c.field(quest, place, "conditions", Kind::List);
        if (!conditions) continue;
        const std::string listPath = sub(place, "conditions");
        if (conditions->asValueVector().empty()) c.fail(listPath, "no conditions");
        // Declared inside the quest loop, so each quest's conditions start afresh and need not
        // rise above those of the quest before.
        std::optional<long long> previous;
        for (const DataChecker::Row& step : c.rows(*conditions, listPath)) {
            const std::string stepPlace = sub(listPath, step.index);
            if (const Value* threshold = c.field(*step.value, stepPlace, "condition", Kind::Whole)) {
                const long long n = threshold->asInt64();
                if (n <= 0) c.fail(sub(stepPlace, "condition"), "must be above 0");
                // The counters it is compared with are 32-bit.
                if (n > 2147483647)
                    c.fail(sub(stepPlace, "condition"), "above 2147483647: no counter gets there");
                if (previous && n <= *previous)
                    c.fail(sub(stepPlace, "condition"), "conditions must rise: " + std::to_string(n) +
                                                            " comes after " + std::to_string(*previous));
                // Set even after a reported value, so each step is compared with its direct
                // neighbour: 10, 5, 7 gives one problem, at the 5.
                previous = n;
            }
            if (const Value* point = c.field(*step.value, stepPlace, "point", Kind::Whole);
                point && point->asInt64() <= 0)
                c.fail(sub(stepPlace, "point"), "a reward must be at least 1 dia");
        }
    }
    c.idRun(rows, 1, "quests");
    return c.take();
}

Problems BattleDataValidator::checkStories(const std::string& file, const Value& list) {
    DataChecker c(file);
    const std::vector<DataChecker::Row> rows = c.rows(list, "");
    for (const DataChecker::Row& row : rows) {
        const std::string place = sub("", row.index);
        const Value& story = *row.value;
        c.field(story, place, "id", Kind::Whole);
        c.field(story, place, "key", Kind::Text);
        c.field(story, place, "name", Kind::Text);
        c.field(story, place, "title", Kind::Text);
        const Value* timing = c.field(story, place, "timingInfo", Kind::Dict);
        if (!timing) continue;
        const std::string timingPlace = sub(place, "timingInfo");
        // The limits are tested only on a whole number that could be read; the same pattern guards
        // the type below.
        if (const Value* chapter = c.field(*timing, timingPlace, "chapterNo", Kind::Whole);
            chapter && (chapter->asInt64() < 1 || chapter->asInt64() > 10))
            c.fail(sub(timingPlace, "chapterNo"), "expected 1-10, found " + shown(*chapter));
        if (const Value* type = c.field(*timing, timingPlace, "type", Kind::Text);
            type && !kStoryTypes.count(type->asString()))
            c.fail(sub(timingPlace, "type"), shown(*type) +
                                                 " is no story moment (stageStart, bossBefore, "
                                                 "bossAfter, bossAfter1, bossAfter2, bossAfter3)");
    }
    // Story ids count from 0, unlike those of the shop and the quests, which count from 1.
    c.idRun(rows, 0, "story rows");
    return c.take();
}

Problems BattleDataValidator::checkStoryTexts(const std::string& file, const Value& table) {
    DataChecker c(file);
    if (!table.isMap()) {
        c.fail("", "expected a dictionary of conversations, found " + shown(table));
        return c.take();
    }
    // These two must exist even if no story row mentions them. Their lines are then checked with
    // all the others in the loop below.
    for (const char* key : kConversationsByCode)
        if (!find(table, key)) c.fail("", std::string("conversation \"") + key + "\" is missing");
    for (const auto& [key, lines] : table.asValueMap()) checkConversation(c, key, lines);
    return c.take();
}

Problems BattleDataValidator::checkDialogTexts(const std::string& file, const Value& table) {
    DataChecker c(file);
    if (!table.isMap()) {
        c.fail("", "expected a dictionary of texts, found " + shown(table));
        return c.take();
    }
    for (const DialogText& text : kDialogTexts)
        if (!find(table, text.key))
            c.fail("", std::string("key \"") + text.key + "\" is missing: the dialog would show \"error.\"");
    for (const auto& [key, text] : table.asValueMap()) {
        if (!text.isString()) {
            c.fail(key, "expected a string, found " + shown(text));
            continue;
        }
        // A text of nothing but spaces, tabs or line breaks counts as empty. It is skipped
        // afterwards, so a text such as "coin_get" gets this one problem and not a second for its
        // lacking placeholder.
        if (text.asString().find_first_not_of(" \t\r\n") == std::string::npos) {
            c.fail(key, "the text is empty");
            continue;
        }
        // Remains None for a key the table does not list, which holds extra texts to having no
        // placeholder. For "coin_get" the loop changes it to Text, for "dia_use_evol" to Integer.
        Placeholder expected = Placeholder::None;
        for (const DialogText& known : kDialogTexts)
            if (key == known.key) expected = known.placeholder;
        c.format(key, &text, expected);
    }
    return c.take();
}

}  // namespace common
