// The battle's formulas. Coin sums and products saturate and every double becomes an integer
// through CommFunc's clamp, because powers keep growing past anything 64 bits can hold.
#include "common/BattleRules.h"

#include <algorithm>
#include <cmath>

#include "common/BattleDataValidator.h"
#include "common/CommFunc.h"
#include "common/DataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace common {

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// From this stage on, enemy HP and coins stop growing, and getChapterNo starts the ten chapters
// over after every 50 stages.
constexpr int kStageCap = 50;
constexpr int64_t kIncomeCapSeconds = 6 * 60 * 60;
// Compared with >=, so an absence of exactly 300 seconds shows no dialog and one of 301 does.
constexpr int64_t kIncomeDialogSeconds = 301;
constexpr int kCriticalItemId = 4;
constexpr int kCoinItemId = 5;

// Returns a copy of the first row in file order with this id, so a later duplicate is never
// reached. An empty map means no row matched, and callers test for that with empty().
ValueMap firstRowWithId(const ValueVector& rows, int id) {
    for (const Value& row : rows) {
        const ValueMap& map = row.asValueMap();
        if (!map.empty() && engine::valueAt(map, "id").asInt() == id) return map;
    }
    return {};
}

void logAll(const std::vector<std::string>& errors) {
    for (const auto& line : errors) engine::logText(line);
}

DataManager& data() {
    return *DataManager::getInstance();
}

}  // namespace

// ---- loading -------------------------------------------------------------------------------------

void BattleRules::loadTables() {
    // The checks only log: a table with problems is still kept and used. That is why the getters
    // below guard their own readings instead of relying on a sound file.
    auto* files = engine::FileUtils::getInstance();
    itemInfos = files->getValueVectorFromFile(kShopItemsFile);
    logAll(BattleDataValidator::checkShopItems(kShopItemsFile, itemInfos));
    questInfos = files->getValueVectorFromFile(kQuestFile);
    logAll(BattleDataValidator::checkQuests(kQuestFile, questInfos));
    storyInfos = files->getValueVectorFromFile(kStoryFile);
    logAll(BattleDataValidator::checkStories(kStoryFile, storyInfos));
    enemyInfos = files->getValueMapFromFile(kEnemyCharacterFile);
    logAll(BattleDataValidator::checkEnemies(kEnemyCharacterFile, enemyInfos));

    // The conversation box and the dialogs read these when they open; checked here, once, so a
    // broken row is named before it shows. A missing file is said where it is opened.
    using Check = BattleDataValidator::Problems (*)(const std::string&, const Value&);
    const std::pair<const char*, Check> texts[] = {
        {BattleDataValidator::kOtherCharacterFile, BattleDataValidator::checkOtherCharacters},
        {BattleDataValidator::kStoryTextFile, BattleDataValidator::checkStoryTexts},
        {BattleDataValidator::kDialogTextFile, BattleDataValidator::checkDialogTexts},
    };
    // The map read here is dropped after the check; no member keeps it.
    for (const auto& [file, check] : texts)
        if (files->isFileExist(file)) logAll(check(file, files->getValueMapFromFile(file)));
}

// The returned row carries no "fellow" key, because addHeroInfo takes its argument by value and
// marks only its own copy.
ValueMap BattleRules::loadHeroInfo() {
    ValueMap row = engine::FileUtils::getInstance()->getValueMapFromFile(kMainCharacterFile);
    logAll(BattleDataValidator::checkHero(kMainCharacterFile, row));
    addHeroInfo(row);
    return row;
}

// Replaces whatever charaInfos holds under the same id, whereas addFellowInfo leaves an existing
// entry alone.
void BattleRules::addHeroInfo(ValueMap row) {
    if (row.empty()) return;  // the loader has said why
    row["fellow"] = Value(false);
    // The id is copied out before the row is moved into charaInfos; after the move there would be
    // nothing dependable to read it from.
    const std::string id = engine::valueAt(row, "id").asString();
    charaInfos[id] = Value(std::move(row));
}

void BattleRules::loadFellowInfos() {
    fellowInfos = engine::FileUtils::getInstance()->getValueVectorFromFile(kFellowCharactersFile);
    logAll(BattleDataValidator::checkFellows(kFellowCharactersFile, fellowInfos));
}

// Returns false and changes nothing when the id is already taken, be it by the hero or by an
// earlier fellow. The first one added stays.
bool BattleRules::addFellowInfo(ValueMap row) {
    const std::string id = engine::valueAt(row, "id").asString();
    if (charaInfos.count(id)) return false;
    row["fellow"] = Value(true);
    charaInfos.emplace(id, Value(std::move(row)));
    return true;
}

// The hero goes in before the fellows, so a fellow row that reuses the hero's id is refused
// instead of taking its place. Each fellow row is copied into charaInfos, so the rows in
// fellowInfos stay without the "fellow" key.
void BattleRules::loadAll() {
    loadTables();
    loadHeroInfo();
    loadFellowInfos();
    for (const Value& row : fellowInfos) addFellowInfo(row.asValueMap());
}

// ---- stage, HP and coins -------------------------------------------------------------------------

double BattleRules::getEnemyHp() {
    return getEnemyHp(data().getStage());
}

// Base HP is 31 * 1.5^(stage - 1): stage 1 gives 31, stage 3 gives 31 * 1.5 * 1.5 = 69.75. A stage
// of 1 or less skips the loop and also gives 31, so the result is never below 31 and can be
// divided by.
double BattleRules::getEnemyHp(int stage) {
    const int capped = std::min(stage, kStageCap);
    double hp = 31.0;
    for (int i = 1; i < capped; ++i) hp *= 1.5;
    return hp;
}

double BattleRules::getBossCorrection() {
    return getBossCorrection(data().getStage());
}

double BattleRules::getBossCorrection(int stage) {
    // Adding 5 and taking the remainder again keeps a negative stage within 0 to 4: -1 % 5 is -1,
    // which becomes 4. Stage 7 leaves 2 and gets 4.0; multiples of 5 get the largest factor, 8.0;
    // a remainder of 1 falls to the default.
    switch ((stage % 5 + 5) % 5) {
        case 0:
            return 8.0;
        case 2:
            return 4.0;
        case 3:
            return 5.0;
        case 4:
            return 6.0;
        default:
            return 2.0;
    }
}

// Five stages make a chapter, rounded up: stage 6 is 6 / 5 = 1.2, so chapter 2. Past 50 the stage
// is first brought back into 1 to 50, so stage 51 is chapter 1 again.
int BattleRules::getChapterNo(int stage) {
    int inCycle = stage;
    if (stage > kStageCap) {
        int cycles = stage / kStageCap;
        // An exact multiple of 50 ends its cycle and doesn't open the next. Stage 100 gives 2
        // cycles, lowered to 1, so inCycle is 50 and the chapter 10; without this step inCycle
        // would be 0.
        if (stage % kStageCap == 0) --cycles;
        inCycle = stage - kStageCap * cycles;
    }
    return static_cast<int>(std::ceil(static_cast<float>(inCycle) / 5.0f));
}

unsigned long long BattleRules::getCoinFromEnemy() const {
    return getCoinFromEnemy(data().getStage());
}

// Grows by 1.48 per stage from 1 coin. Stage 5 runs four steps: 1.48, 2.1904, then 3.24 floored to
// 3, then 4.44 floored to 4. Stages 1 and below skip the loop and pay 1. The shop item's factor is
// applied after the rounding, and is 1 when the item has no row for its present status.
unsigned long long BattleRules::getCoinFromEnemy(int stage) const {
    const int capped = std::min(stage, kStageCap);
    double coin = 1.0;
    for (int i = 0; i <= capped - 2; ++i) {
        coin *= 1.48;
        if (i + 3 >= capped) coin = std::floor(coin);  // only the last two steps round down
    }
    const float multiplier = static_cast<float>(lastingItemParam(kCoinItemId, 1.0));
    const float product = static_cast<float>(static_cast<unsigned long long>(coin)) * multiplier;
    return CommFunc::toUnsigned64(product);
}

// Both the coins and the boss factor come from the stage held by DataManager at the time of the
// call, so work out the reward before moving the stage on.
unsigned long long BattleRules::getKillReward(bool boss) const {
    const double coin = static_cast<double>(getCoinFromEnemy());
    if (boss) return CommFunc::toUnsigned64(coin * getBossCorrection() * coinRate);
    return CommFunc::toUnsigned64(coin * coinRate);
}

// ---- damage and criticals ------------------------------------------------------------------------

double BattleRules::getHeroTapDamage() const {
    // The row's "defaultPower" is handed to getPower as its default. The rate is applied before
    // the conversion to a whole number, so the hero's damage is always whole.
    const ValueMap row = getCharaInfo(kHeroId);
    const double power = data().getPower(kHeroId, engine::valueAt(row, "defaultPower").asInt64());
    return static_cast<double>(CommFunc::toUnsigned64(power * heroDamageRate));
}

// Unlike the hero's tap, the power is made whole first and then multiplied, so the result can have
// a fraction: power 11 at interval 1.5 and rate 1 gives 16.5.
double BattleRules::getFellowHitDamage(int id) const {
    const ValueMap row = getCharaInfo(id);
    const double power = data().getPower(id, engine::valueAt(row, "defaultPower").asInt64());
    return static_cast<double>(CommFunc::toUnsigned64(power)) * getAttackInterval(row) * fellowPowerRate;
}

// criticalRate scales both cases, so even with allCritical set a rate of 0.5 gives 50, not 100.
float BattleRules::getCriticalProbability() const {
    const double base = allCritical ? 100.0 : lastingItemParam(kCriticalItemId, 1.0);
    return static_cast<float>(base * criticalRate);
}

bool BattleRules::decideCritical() const {
    return CommFunc::execProbability(CommFunc::clampToInteger<int>(getCriticalProbability()));
}

float BattleRules::getCriticalPower() {
    // The remainder picks a whole part from 5 to 9: a draw of 13 leaves 3 and gives 8, to which
    // the fraction is added. The result stays below 10.
    const uint32_t draw = engine::Director::getInstance()->getRandom().next32();
    const float whole = static_cast<float>(draw % 5) + 5.0f;
    // A fraction just under 1 rounds the sum up to the next whole number in single precision.
    return std::min(whole + CommFunc::getRandomDecimalFraction(), std::nextafter(whole + 1.0f, whole));
}

// ---- fellows -------------------------------------------------------------------------------------

double BattleRules::getFellowsPower(const std::vector<int>& fellowIds) const {
    double total = 0;
    // An empty list adds up to 0, which getFellowIncome then turns into no kills and no coins.
    for (int id : fellowIds)
        total += data().getPower(id, engine::valueAt(getCharaInfo(id), "defaultPower").asInt64());
    return total;
}

// Turns the time since the last kill into kills, and the kills into coins, without changing any
// stored state. At stage 1 with 31 power and 100 seconds, 31 * 100 / 31 is 100 kills; at 1 coin
// each they earn 100, of which 10 are paid. Calling it twice counts the same time twice;
// settleFellowIncome is the one that closes the period.
BattleRules::FellowIncome BattleRules::getFellowIncome(const std::vector<int>& fellowIds) const {
    FellowIncome income;
    income.elapsed = std::min(CommFunc::getNowTime() - data().getEnemyKillTime(), kIncomeCapSeconds);
    if (income.elapsed <= 0) return income;  // clock set back: nothing earned

    // The stage's base HP, not the stored HP of whatever stood on the field when the game closed.
    const auto hp = static_cast<double>(CommFunc::toUnsigned64(getEnemyHp()));
    income.kills =
        CommFunc::toUnsigned64(getFellowsPower(fellowIds) * static_cast<double>(income.elapsed) / hp);
    if (income.kills == 0) return income;

    const unsigned long long earned = CommFunc::multiplySaturating(getCoinFromEnemy(), income.kills);
    // A tenth of what the kills pay, but never nothing for a kill: a tenth of a few coins rounds to 0.
    income.coins =
        std::max(CommFunc::toUnsigned64(static_cast<double>(earned) * 0.1), std::min(earned, 1ull));
    income.showCoinGetDialog = income.coins > 0 && income.elapsed >= kIncomeDialogSeconds;
    return income;
}

// The income must be worked out before the kill time is set, since the elapsed time is measured
// from the old one. The time is set even when nothing was earned, so a stored time ahead of the
// clock does not keep blocking income.
BattleRules::FellowIncome BattleRules::settleFellowIncome(const std::vector<int>& fellowIds) const {
    FellowIncome income = getFellowIncome(fellowIds);
    data().setEnemyKillTime();
    return income;
}

// Counts the fellows whose "appearStage" has been reached, whether or not they are in charaInfos.
// It reads fellowInfos, so loadFellowInfos must have run; before that the count is 0.
int BattleRules::getApperFellowCount() const {
    const int stage = data().getStage();
    return static_cast<int>(std::count_if(fellowInfos.begin(), fellowInfos.end(), [&](const Value& row) {
        return engine::valueAt(row.asValueMap(), "appearStage").asInt() <= stage;
    }));
}

// The one added is the hero, who has no row in fellowInfos.
int BattleRules::getApperHerosCount() const {
    return getApperFellowCount() + 1;
}

// ---- level-ups -----------------------------------------------------------------------------------

double BattleRules::getPowerUpIncrement(int id) const {
    const double defaultPower = engine::valueAt(getCharaInfo(id), "defaultPower").asDouble();
    return getPowerUpIncrement(id, data().getPrevPower(id, defaultPower));
}

// A fixed part plus a share of the previous power: with "defaultPower" 10, "powerKeisu" 20 and a
// previous power of 100 the increment is 10 + 100 / 20 = 15.
double BattleRules::getPowerUpIncrement(int id, double prevPower) const {
    const ValueMap row = getCharaInfo(id);
    const double defaultPower = engine::valueAt(row, "defaultPower").asDouble();
    const double divisor = positiveNumber(row, "powerKeisu", 0);
    // A divisor of 0 would make the power infinite; without one only the fixed part is added.
    if (divisor == 0) return defaultPower;
    return defaultPower + prevPower / divisor;
}

// Id and level are both in the key, so each level's price is stored on its own: id 3 at level 12
// gives "power_up_need_coin_3_12". Changing this format would orphan the prices already saved.
std::string BattleRules::powerUpNeedCoinKey(int id, int level) {
    return "power_up_need_coin_" + std::to_string(id) + "_" + std::to_string(level);
}

// The price for a level is worked out once, then stored and read back from there. A later change
// to "defaultCoin" or "coinKeisu" therefore does not alter a price that has already been saved.
unsigned long long BattleRules::getPowerUpNeedCoin(int id) const {
    const int level = data().getLevel(id);
    const std::string key = powerUpNeedCoinKey(id, level);
    // Read unsigned: a price of 2^63 or more must come back as itself.
    const unsigned long long cached = DataManager::parseUnsigned(data().readText(key, "0"));
    if (cached != 0) return cached;

    const ValueMap row = getCharaInfo(id);
    const unsigned long long previous = data().getPrevCoin(id, engine::valueAt(row, "defaultCoin").asInt());
    unsigned long long increment = 0;
    const double divisor = positiveNumber(row, "coinKeisu", 0);
    // Level 1 pays the previous price unchanged. From level 2 on, a previous price of 100 with
    // power 50 and "coinKeisu" 10 adds (100 + 50) / 10 = 15, for 115. A missing or unusable
    // divisor leaves the price where it was.
    if (level >= 2 && divisor > 0) {
        const double power = data().getPower(id, engine::valueAt(row, "defaultPower").asInt64());
        increment = CommFunc::toUnsigned64((static_cast<double>(previous) + power) / divisor);
    }
    unsigned long long need = CommFunc::addSaturating(previous, increment);
    // A stored 0 reads as "not worked out yet" above, so the lowest price is 1.
    if (need == 0) need = 1;
    data().writeText(key, DataManager::longLongToString(need));
    return need;
}

// Counts the characters of the stored price and does not work one out: it is 0 until
// getPowerUpNeedCoin has run for the present level.
int BattleRules::getPowerUpNeedCoinLength(int id) const {
    return static_cast<int>(data().readText(powerUpNeedCoinKey(id, data().getLevel(id)), "").size());
}

// ---- evolutions ----------------------------------------------------------------------------------

ValueMap BattleRules::getCurrentEvolution(const ValueMap& charaRow, int evoNo) {
    // Takes the first row that is not above evoNo, so rows must run from the highest "evoNo" down.
    // With rows 5, 3, 1 an evoNo of 4 gets row 3; in the order 1, 3, 5 it would stop at row 1.
    for (const Value& evo : engine::valueAt(charaRow, "evolutions").asValueVector()) {
        const ValueMap& row = evo.asValueMap();
        if (!row.empty() && engine::valueAt(row, "evoNo").asInt() <= evoNo) return row;
    }
    return {};
}

ValueMap BattleRules::getCurrentEvoInfo(int id) const {
    return getCurrentEvolution(getCharaInfo(id), data().getEvolutionNo(id));
}

// ---- guarded readings ----------------------------------------------------------------------------

double BattleRules::positiveNumber(const ValueMap& row, const char* key, double fallback) {
    const Value& value = engine::valueAt(row, key);
    const double number = value.asDouble();
    // NaN fails the "> 0" test and infinity fails isfinite, so a caller with a positive fallback
    // can divide or multiply by the result without a check of its own.
    return value.isNumber() && number > 0 && std::isfinite(number) ? number : fallback;
}

double BattleRules::getAttackInterval(const ValueMap& charaRow) {
    return positiveNumber(charaRow, "attackInterval", 1.0);
}

double BattleRules::getEvoRemuneration(const ValueMap& evolutionRow) {
    return positiveNumber(evolutionRow, "evoRemuneration", 1.0);
}

ValueMap BattleRules::chooseNormalEnemy() const {
    const ValueVector& rows = engine::valueAt(enemyInfos, "normal").asValueVector();
    // Besides having nothing to choose from, an empty list would make the remainder below a
    // division by zero.
    if (rows.empty()) return {};
    const uint32_t draw = engine::Director::getInstance()->getRandom().next32();
    return rows[draw % rows.size()].asValueMap();
}

// ---- lookups -------------------------------------------------------------------------------------

ValueMap BattleRules::getCharaInfo(int id) const {
    // charaInfos is keyed by the id as text. An unknown id gives an empty map, and what is
    // returned is a copy, so changing it does not touch the table.
    auto it = charaInfos.find(std::to_string(id));
    return it == charaInfos.end() ? ValueMap{} : it->second.asValueMap();
}

// Bosses are looked up by their key in the map, normal enemies by their "id" field. Bosses come
// first, so a name found in both gives the boss. "isBoss" is set on the copy only; the file's rows
// do not carry it from here.
ValueMap BattleRules::getEnemyCharaInfo(const std::string& name) const {
    const ValueMap& bosses = engine::valueAt(enemyInfos, "boss").asValueMap();
    if (auto it = bosses.find(name); it != bosses.end()) {
        ValueMap row = it->second.asValueMap();
        row["isBoss"] = Value(true);
        return row;
    }
    for (const Value& normal : engine::valueAt(enemyInfos, "normal").asValueVector()) {
        const ValueMap& row = normal.asValueMap();
        if (!row.empty() && engine::valueAt(row, "id").asString() == name) {
            ValueMap copy = row;
            copy["isBoss"] = Value(false);
            return copy;
        }
    }
    return {};
}

ValueMap BattleRules::getItemInfo(int id) const {
    return firstRowWithId(itemInfos, id);
}

// For a non-consumable this is the row of the next level, not of the one owned. Rows must run from
// the highest "enableStatus" down: at status 1, rows 3, 2, 1 give row 2. At status 3 the limit is
// 4 and the top row 3 is returned again.
ValueMap BattleRules::getItemPartInfo(int id) const {
    const ValueMap item = getItemInfo(id);
    if (item.empty()) return {};
    if (CommFunc::mapKeyExists(item, "consumable")) return engine::valueAt(item, "consumable").asValueMap();
    const int status = data().getShopItemStatus(engine::valueAt(item, "key").asString());
    for (const Value& level : engine::valueAt(item, "non_consumable").asValueVector()) {
        const ValueMap& row = level.asValueMap();
        if (!row.empty() && engine::valueAt(row, "enableStatus").asInt() <= status + 1) return row;
    }
    return {};
}

int BattleRules::getItemNeedDia(int id) const {
    return engine::valueAt(getItemPartInfo(id), "requiredPoint").asInt();
}

ValueMap BattleRules::getQuestInfo(int id) const {
    return firstRowWithId(questInfos, id);
}

ValueMap BattleRules::getStoryInfo(int id) const {
    return firstRowWithId(storyInfos, id);
}

// Stages past 50 share the stories of the first cycle, as getChapterNo wraps them: stage 51 with
// timing 0 looks for chapter 1 "stageStart". The first matching row in file order wins, and an
// empty string means there is no story for that moment.
std::string BattleRules::getStoryKey(int stage, int timing) const {
    const int chapter = getChapterNo(stage);
    const char* type;
    switch (timing) {
        case 0:
            type = "stageStart";
            break;
        case 1:
            type = "bossBefore";
            break;
        case 4:
            type = "bossAfter1";
            break;
        case 5:
            type = "bossAfter2";
            break;
        case 6:
            type = "bossAfter3";
            break;
        default:
            type = "bossAfter";
            break;  // 2, 3 and anything else
    }
    for (const Value& story : storyInfos) {
        const ValueMap& timingInfo = engine::valueAt(story.asValueMap(), "timingInfo").asValueMap();
        if (engine::valueAt(timingInfo, "chapterNo").asInt() == chapter &&
            engine::valueAt(timingInfo, "type").asString() == type)
            return engine::valueAt(story.asValueMap(), "key").asString();
    }
    return "";
}

// ---- shop items the rules read -------------------------------------------------------------------

double BattleRules::lastingItemParam(int itemId, double fallback) const {
    if (itemInfos.empty()) return fallback;
    const ValueMap item = getItemInfo(itemId);
    if (item.empty()) return fallback;
    const int status = data().getShopItemStatus(engine::valueAt(item, "key").asString());
    for (const Value& level : engine::valueAt(item, "non_consumable").asValueVector()) {
        const ValueMap& row = level.asValueMap();
        // Needs an exact match, unlike getItemPartInfo: this is the effect of the level held now,
        // not of the next one. A status without a row of its own gives the fallback.
        if (!row.empty() && engine::valueAt(row, "enableStatus").asInt() == status)
            return engine::valueAt(row, "param").asDouble();
    }
    return fallback;
}

}  // namespace common
