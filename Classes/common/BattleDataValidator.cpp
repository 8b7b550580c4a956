// The shapes the battle relies on: required keys and their types, divisors and durations above
// zero, lists ordered from the highest level down, and ids that the menus count through.
#include "common/BattleDataValidator.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>

namespace common {

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

std::string shown(const Value& value) {
    std::string text = value.description();
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

class Checker {
public:
    explicit Checker(const std::string& file) : file_(file) {}

    void fail(const std::string& place, const std::string& what) {
        errors_.push_back(file_ + ": " + place + ": " + what);
    }

    // The value of key, or null after reporting it missing.
    const Value* find(const ValueMap& row, const std::string& place, const char* key) {
        auto it = row.find(key);
        if (it == row.end()) {
            fail(place, std::string("key \"") + key + "\" is missing");
            return nullptr;
        }
        return &it->second;
    }

    bool number(const ValueMap& row, const std::string& place, const char* key) {
        const Value* value = find(row, place, key);
        if (!value) return false;
        if (!value->isNumber() || !std::isfinite(value->asDouble())) {
            fail(place, std::string("key \"") + key + "\" must be a number, found " + shown(*value));
            return false;
        }
        return true;
    }

    void atLeastZero(const ValueMap& row, const std::string& place, const char* key) {
        if (number(row, place, key) && row.at(key).asDouble() < 0)
            fail(place, std::string("key \"") + key + "\" must not be negative, found " + shown(row.at(key)));
    }

    // Divisors, intervals and durations: zero would divide by zero or spin a schedule.
    void aboveZero(const ValueMap& row, const std::string& place, const char* key) {
        if (number(row, place, key) && !(row.at(key).asDouble() > 0))
            fail(place, std::string("key \"") + key + "\" must be above 0, found " + shown(row.at(key)));
    }

    void text(const ValueMap& row, const std::string& place, const char* key) {
        const Value* value = find(row, place, key);
        if (value && !value->isString())
            fail(place, std::string("key \"") + key + "\" must be a string, found " + shown(*value));
    }

    const ValueMap* map(const ValueMap& row, const std::string& place, const char* key) {
        const Value* value = find(row, place, key);
        if (!value) return nullptr;
        if (!value->isMap()) {
            fail(place, std::string("key \"") + key + "\" must be a dictionary, found " + shown(*value));
            return nullptr;
        }
        return &value->asValueMap();
    }

    const ValueVector* vector(const ValueMap& row, const std::string& place, const char* key, bool nonEmpty) {
        const Value* value = find(row, place, key);
        if (!value) return nullptr;
        if (!value->isVector()) {
            fail(place, std::string("key \"") + key + "\" must be an array, found " + shown(*value));
            return nullptr;
        }
        if (nonEmpty && value->asValueVector().empty())
            fail(place, std::string("key \"") + key + "\" is empty");
        return &value->asValueVector();
    }

    // Walks the dictionaries of a list, reporting elements that are not dictionaries.
    template <class F>
    void eachRow(const ValueVector& rows, const std::string& place, F&& check) {
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::string rowPlace = place + "[" + std::to_string(i) + "]";
            if (!rows[i].isMap()) {
                fail(rowPlace, "must be a dictionary, found " + shown(rows[i]));
                continue;
            }
            check(rows[i].asValueMap(), rowPlace);
        }
    }

    void position(const ValueMap& row, const std::string& place, const char* key) {
        if (const ValueMap* xy = map(row, place, key)) {
            number(*xy, place + "." + key, "x");
            number(*xy, place + "." + key, "y");
        }
    }

    void parts(const ValueMap& row, const std::string& place) {
        if (const ValueVector* list = vector(row, place, "parts", false))
            eachRow(*list, place + ".parts", [&](const ValueMap& part, const std::string& partPlace) {
                text(part, partPlace, "key");
                text(part, partPlace, "path");
            });
    }

    // ids must be exactly first … first + n − 1, each once (the menus count through them).
    void idsRun(const ValueVector& rows, const std::string& what, int first) {
        std::set<long long> seen;
        for (size_t i = 0; i < rows.size(); ++i) {
            const Value& id = rows[i].asValueMap().count("id") ? rows[i].asValueMap().at("id") : Value::Null;
            if (!id.isNumber()) continue;  // already reported
            const long long value = id.asInt64();
            const std::string place = "[" + std::to_string(i) + "]";
            if (!seen.insert(value).second) fail(place, "id " + std::to_string(value) + " appears twice");
            if (value < first || value >= first + static_cast<long long>(rows.size()))
                fail(place, "id " + std::to_string(value) + " is outside " + std::to_string(first) + "-" +
                                std::to_string(first + static_cast<long long>(rows.size()) - 1) + ", the " +
                                what + " are counted through");
        }
    }

    std::vector<std::string> take() { return std::move(errors_); }

private:
    const std::string& file_;
    std::vector<std::string> errors_;
};

std::string rowPlace(const ValueMap& row, const std::string& place) {
    auto it = row.find("id");
    return it == row.end() ? place : place + " (id " + it->second.asString() + ")";
}

void checkCharacter(Checker& c, const ValueMap& row, const std::string& where, bool hero) {
    const std::string place = rowPlace(row, where);
    c.number(row, place, "id");
    c.text(row, place, "name");
    c.atLeastZero(row, place, "defaultPower");
    c.aboveZero(row, place, "powerKeisu");
    c.atLeastZero(row, place, "defaultCoin");
    c.aboveZero(row, place, "coinKeisu");
    c.text(row, place, "jsonFilePath");
    c.text(row, place, "animationName");
    c.position(row, place, "position");
    c.text(row, place, "attackSe");
    c.atLeastZero(row, place, "skillRecoveryTime");
    for (const char* key : {"skillName", "skillInvocationImgName", "skillLayerImgPath", "strengtheningPath",
                            "charaDialogCopyPath", "shareImagePath"})
        c.text(row, place, key);
    if (!hero) {
        c.number(row, place, "appearStage");
        c.aboveZero(row, place, "attackInterval");
        c.atLeastZero(row, place, "attackDelay");
    }

    const ValueVector* evolutions = c.vector(row, place, "evolutions", true);
    if (!evolutions) return;
    bool haveOrder = true;
    double previous = INFINITY, lowest = INFINITY;
    c.eachRow(*evolutions, place + ".evolutions", [&](const ValueMap& evo, const std::string& evoPlace) {
        if (c.number(evo, evoPlace, "evoNo")) {
            const double evoNo = evo.at("evoNo").asDouble();
            if (!(evoNo < previous)) haveOrder = false;
            previous = evoNo;
            lowest = std::fmin(lowest, evoNo);
        }
        c.text(evo, evoPlace, "name");
        c.parts(evo, evoPlace);
        if (hero)
            if (const ValueVector* motions = c.vector(evo, evoPlace, "attack_motions", true))
                for (size_t i = 0; i < motions->size(); ++i)
                    if (!(*motions)[i].isString())
                        c.fail(evoPlace + ".attack_motions[" + std::to_string(i) + "]", "must be a string");
        c.number(evo, evoPlace, "evoLevel");
        c.aboveZero(evo, evoPlace, "evoRemuneration");
        c.number(evo, evoPlace, "skillParam");
        c.aboveZero(evo, evoPlace, "skillEffectDuration");
        c.text(evo, evoPlace, "skillDescription");
    });
    // The first row whose evoNo is at most the character's is taken, so the list must run downwards.
    if (!haveOrder) c.fail(place + ".evolutions", "rows must be ordered from the highest \"evoNo\" down");
    if (lowest > 1)
        c.fail(place + ".evolutions", "no row applies from evolution 1 (lowest \"evoNo\" must be 1)");
}

void checkEnemyRow(Checker& c, const ValueMap& row, const std::string& place) {
    c.text(row, place, "id");
    c.text(row, place, "name");
    c.text(row, place, "jsonFilePath");
    c.text(row, place, "animationName");
    c.parts(row, place);
    c.position(row, place, "talkPosition");
}

}  // namespace

std::vector<std::string> BattleDataValidator::checkHero(const std::string& file, const ValueMap& row) {
    Checker c(file);
    if (row.empty()) {
        c.fail("root", "the hero's row is empty or missing");
        return c.take();
    }
    checkCharacter(c, row, "root", true);
    auto id = row.find("id");
    if (id != row.end() && id->second.isNumber() && id->second.asInt64() != 1)
        c.fail("root", "the hero's \"id\" must be 1, found " + shown(id->second));
    return c.take();
}

std::vector<std::string> BattleDataValidator::checkFellows(const std::string& file, const ValueVector& rows) {
    Checker c(file);
    double previousStage = -INFINITY;
    c.eachRow(rows, "", [&](const ValueMap& row, const std::string& place) {
        checkCharacter(c, row, place, false);
        auto stage = row.find("appearStage");
        if (stage != row.end() && stage->second.isNumber()) {
            if (stage->second.asDouble() < previousStage)
                c.fail(rowPlace(row, place), "fellows must be listed in order of \"appearStage\"");
            previousStage = stage->second.asDouble();
        }
    });
    // The hero is 1; the strengthening list counts the fellows 2, 3, … in order of appearance.
    c.idsRun(rows, "fellows", 2);
    return c.take();
}

std::vector<std::string> BattleDataValidator::checkEnemies(const std::string& file, const ValueMap& table) {
    Checker c(file);
    if (const ValueVector* normal = c.vector(table, "root", "normal", true))
        c.eachRow(*normal, "normal",
                  [&](const ValueMap& row, const std::string& place) { checkEnemyRow(c, row, place); });
    if (const ValueMap* bosses = c.map(table, "root", "boss")) {
        for (const char* key : {"boss1", "boss2", "boss3", "boss4", "boss5", "boss6", "boss7", "boss8",
                                "boss9", "nyaki", "nyaki_evo", "bossLast", "bossLastEvol"})
            if (!bosses->count(key)) c.fail("boss", std::string("boss \"") + key + "\" is missing");
        for (const auto& [key, row] : *bosses) {
            if (!row.isMap()) {
                c.fail("boss." + key, "must be a dictionary, found " + shown(row));
                continue;
            }
            checkEnemyRow(c, row.asValueMap(), "boss." + key);
        }
    }
    return c.take();
}

std::vector<std::string> BattleDataValidator::checkShopItems(const std::string& file,
                                                             const ValueVector& rows) {
    Checker c(file);
    c.eachRow(rows, "", [&](const ValueMap& row, const std::string& where) {
        const std::string place = rowPlace(row, where);
        c.number(row, place, "id");
        c.text(row, place, "key");
        c.text(row, place, "name");
        c.text(row, place, "thumbPath");
        c.text(row, place, "description");
        if (row.count("consumable")) {
            if (const ValueMap* part = c.map(row, place, "consumable")) {
                c.text(*part, place + ".consumable", "descText");
                c.atLeastZero(*part, place + ".consumable", "requiredPoint");
                c.number(*part, place + ".consumable", "param");
            }
            return;
        }
        const ValueVector* levels = c.vector(row, place, "non_consumable", true);
        if (!levels) return;
        double previous = INFINITY;
        bool ordered = true;
        c.eachRow(*levels, place + ".non_consumable",
                  [&](const ValueMap& level, const std::string& levelPlace) {
                      if (c.number(level, levelPlace, "enableStatus")) {
                          if (!(level.at("enableStatus").asDouble() < previous)) ordered = false;
                          previous = level.at("enableStatus").asDouble();
                      }
                      c.text(level, levelPlace, "descText");
                      c.atLeastZero(level, levelPlace, "requiredPoint");
                      c.number(level, levelPlace, "param");
                  });
        if (!ordered || previous != 1)
            c.fail(place + ".non_consumable", "levels must run from the highest \"enableStatus\" down to 1");
    });
    c.idsRun(rows, "shop items", 1);
    // The battle reads the lasting items by id.
    for (size_t i = 0; i < rows.size(); ++i) {
        const ValueMap& row = rows[i].asValueMap();
        auto id = row.find("id"), key = row.find("key");
        if (id == row.end() || key == row.end()) continue;
        const long long n = id->second.asInt64();
        const char* expected = n == 4 ? "criticalHitProbabilityUp" : n == 5 ? "pointDowsing" : nullptr;
        if (expected && key->second.asString() != expected)
            c.fail(rowPlace(row, "[" + std::to_string(i) + "]"),
                   std::string("item ") + std::to_string(n) + " must have the key \"" + expected + "\"");
    }
    return c.take();
}

std::vector<std::string> BattleDataValidator::checkQuests(const std::string& file, const ValueVector& rows) {
    Checker c(file);
    c.eachRow(rows, "", [&](const ValueMap& row, const std::string& where) {
        const std::string place = rowPlace(row, where);
        c.number(row, place, "id");
        c.text(row, place, "key");
        c.text(row, place, "name");
        c.text(row, place, "thumbPath");
        c.text(row, place, "description");
        if (row.count("conditions"))
            if (const ValueVector* conditions = c.vector(row, place, "conditions", false))
                c.eachRow(*conditions, place + ".conditions",
                          [&](const ValueMap& step, const std::string& stepPlace) {
                              c.number(step, stepPlace, "condition");
                              c.atLeastZero(step, stepPlace, "point");
                          });
        auto id = row.find("id"), key = row.find("key");
        if (id != row.end() && id->second.asInt64() == 1 && key != row.end() &&
            key->second.asString() != "snsShare")
            c.fail(place, "quest 1 must be the share quest (key \"snsShare\")");
    });
    c.idsRun(rows, "quests", 1);
    return c.take();
}

std::vector<std::string> BattleDataValidator::checkStories(const std::string& file, const ValueVector& rows) {
    Checker c(file);
    static const std::set<std::string> kTypes = {"stageStart", "bossBefore", "bossAfter",
                                                 "bossAfter1", "bossAfter2", "bossAfter3"};
    c.eachRow(rows, "", [&](const ValueMap& row, const std::string& where) {
        const std::string place = rowPlace(row, where);
        c.number(row, place, "id");
        c.text(row, place, "key");
        c.text(row, place, "name");
        c.text(row, place, "title");
        if (const ValueMap* timing = c.map(row, place, "timingInfo")) {
            const std::string timingPlace = place + ".timingInfo";
            if (c.number(*timing, timingPlace, "chapterNo")) {
                const double chapter = timing->at("chapterNo").asDouble();
                if (chapter < 1 || chapter > 10)
                    c.fail(timingPlace,
                           "\"chapterNo\" must be 1-10, found " + shown(timing->at("chapterNo")));
            }
            c.text(*timing, timingPlace, "type");
            auto type = timing->find("type");
            if (type != timing->end() && type->second.isString() && !kTypes.count(type->second.asString()))
                c.fail(timingPlace, "\"type\" " + shown(type->second) + " is not a story moment");
        }
    });
    c.idsRun(rows, "story rows", 0);
    return c.take();
}

}  // namespace common
