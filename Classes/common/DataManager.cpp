// The save keys of the game. Read-modify-write operations read once, write once and flush once;
// inside a DataManager::Transaction the flush waits for the end of the player's action.
#include "common/DataManager.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "common/CommFunc.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace common {

int DataManager::transactionDepth_ = 0;

namespace {

DataManager::AnalyticsSink& analyticsSink() {
    static DataManager::AnalyticsSink sink;
    return sink;
}

std::function<int()>& releaseStatusSource() {
    static std::function<int()> source;
    return source;
}

std::string charaKey(int id, const char* what) {
    return "chara_" + std::to_string(id) + "_" + what;
}

double parseDouble(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// A 32-bit stamp as written by every version so far; read unsigned so 2038 does not wrap it.
int toStoredStamp(int64_t stamp) {
    return static_cast<int>(static_cast<uint32_t>(stamp));
}
int64_t fromStoredStamp(int stored) {
    return static_cast<int64_t>(static_cast<uint32_t>(stored));
}

int plusOne(int value) {
    return value == INT_MAX ? value : value + 1;
}

}  // namespace

DataManager* DataManager::getInstance() {
    static DataManager instance;
    return &instance;
}

void DataManager::setAnalyticsSink(AnalyticsSink sink) {
    analyticsSink() = std::move(sink);
}

void DataManager::setReleaseStatusSource(std::function<int()> source) {
    releaseStatusSource() = std::move(source);
}

// ---- the store -----------------------------------------------------------------------------------

engine::PreferenceStore* DataManager::store() {
    engine::PreferenceStore* current = engine::Director::getInstance()->getPreferenceStore();
    static bool reported = false;
    if (!current && !reported) {
        reported = true;
        engine::log("DataManager: no preference store is set; reads give their defaults, writes are dropped");
    }
    return current;
}

void DataManager::flushAfterWrite(engine::PreferenceStore& store) {
    if (transactionDepth_ == 0) store.flush();
}

DataManager::Transaction::Transaction() : store_(DataManager::store()) {
    if (store_) scope_.emplace(*store_);
    ++transactionDepth_;
}

DataManager::Transaction::~Transaction() {
    scope_.reset();
    if (--transactionDepth_ == 0 && store_) store_->flush();
}

int DataManager::readInt(const std::string& key, int defaultValue) {
    auto* s = store();
    return s ? s->getInt(key, defaultValue) : defaultValue;
}

void DataManager::writeInt(const std::string& key, int value) {
    if (auto* s = store()) {
        s->setInt(key, value);
        flushAfterWrite(*s);
    }
}

bool DataManager::readBool(const std::string& key, bool defaultValue) {
    auto* s = store();
    return s ? s->getBool(key, defaultValue) : defaultValue;
}

void DataManager::writeBool(const std::string& key, bool value) {
    if (auto* s = store()) {
        s->setBool(key, value);
        flushAfterWrite(*s);
    }
}

std::string DataManager::readText(const std::string& key, const std::string& defaultValue) {
    auto* s = store();
    return s ? s->getString(key, defaultValue) : defaultValue;
}

void DataManager::writeText(const std::string& key, const std::string& value) {
    if (auto* s = store()) {
        s->setString(key, value);
        flushAfterWrite(*s);
    }
}

unsigned long long DataManager::readUnsigned(const std::string& key, const char* defaultText) {
    return parseUnsigned(readText(key, defaultText));
}

void DataManager::writeUnsigned(const std::string& key, unsigned long long value) {
    writeText(key, longLongToString(value));
}

void DataManager::addOne(const std::string& key) {
    writeInt(key, plusOne(readInt(key, 0)));
}

int64_t DataManager::readStamp(const std::string& key, int64_t defaultStamp) {
    return fromStoredStamp(readInt(key, toStoredStamp(defaultStamp)));
}

void DataManager::writeStamp(const std::string& key, int64_t stamp) {
    writeInt(key, toStoredStamp(stamp));
}

// ---- encodings -----------------------------------------------------------------------------------

std::string DataManager::longLongToString(unsigned long long value) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

std::string DataManager::longDoubleToString(long double value) {
    // Powers are 64-bit doubles on every target; narrowing first keeps the text the same everywhere.
    // Past the largest double a power stays the largest: "inf" would stop every read-out and price.
    double narrowed = std::isnan(value) ? 0.0 : static_cast<double>(value);
    if (std::isinf(narrowed)) narrowed = std::copysign(std::numeric_limits<double>::max(), narrowed);
    const int length = std::snprintf(nullptr, 0, "%f", narrowed);
    std::string text(static_cast<size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, "%f", narrowed);
    return text;
}

unsigned long long DataManager::parseUnsigned(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    unsigned long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        if (value > (std::numeric_limits<unsigned long long>::max() - digit) / 10)
            return std::numeric_limits<unsigned long long>::max();
        value = value * 10 + digit;
    }
    return value;
}

std::string DataManager::pairText(std::string_view key, std::string_view condition) {
    std::string pair;
    pair.reserve(key.size() + 1 + condition.size());
    pair.append(key).append("_").append(condition);
    return pair;
}

// ---- coins and lifetime counters -----------------------------------------------------------------

unsigned long long DataManager::getCoin() {
    return readUnsigned("coin", "0");
}
void DataManager::setCoin(unsigned long long coin) {
    writeUnsigned("coin", coin);
}

void DataManager::addCoin(unsigned long long n) {
    // saturate: a wrap would wipe out the player's coins
    setCoin(CommFunc::addSaturating(getCoin(), n));
}

void DataManager::minusCoin(unsigned long long n) {
    const unsigned long long held = getCoin();
    setCoin(n < held ? held - n : 0);
}

int DataManager::getCoinLength() {
    return static_cast<int>(readText("coin", "0").size());
}

unsigned long long DataManager::getTotalCoinCount() {
    return readUnsigned("total_coin_count", "0");
}

void DataManager::addTotalCoinCount(unsigned long long n) {
    writeUnsigned("total_coin_count", CommFunc::addSaturating(getTotalCoinCount(), n));
}

unsigned long long DataManager::getTotalTapCount() {
    return readUnsigned("total_tap_count", "0");
}

void DataManager::addTotalTapCount() {
    writeUnsigned("total_tap_count", CommFunc::addSaturating(getTotalTapCount(), 1));
}

// ---- characters ----------------------------------------------------------------------------------

double DataManager::getPower(int id, long long defaultPower) {
    return parseDouble(readText(charaKey(id, "power"), std::to_string(defaultPower)));
}

void DataManager::setPower(int id, long double value) {
    writeText(charaKey(id, "power"), longDoubleToString(value));
}

double DataManager::getPrevPower(int id, double defaultPower) {
    return parseDouble(readText(charaKey(id, "prev_power"), longDoubleToString(defaultPower)));
}

void DataManager::setPrevPower(int id, long double value) {
    writeText(charaKey(id, "prev_power"), longDoubleToString(value));
}

int DataManager::getLevel(int id) {
    return readInt(charaKey(id, "level"), 1);
}
void DataManager::setLevel(int id, int level) {
    writeInt(charaKey(id, "level"), level);
}
int DataManager::getEvolutionNo(int id) {
    return readInt(charaKey(id, "evolution_no"), 1);
}
void DataManager::setEvolutionNo(int id, int evoNo) {
    writeInt(charaKey(id, "evolution_no"), evoNo);
}

unsigned long long DataManager::getPrevCoin(int id, int defaultCoin) {
    // Stored as "%Lf" text but read as integer text: only the digits before the point count.
    return parseUnsigned(readText(charaKey(id, "prev_coin"), std::to_string(defaultCoin)));
}

void DataManager::setPrevCoin(int id, unsigned long long coin) {
    writeText(charaKey(id, "prev_coin"),
              longDoubleToString(static_cast<long double>(static_cast<double>(coin))));
}

// ---- the battle ----------------------------------------------------------------------------------

double DataManager::getEnemyHp() {
    return static_cast<double>(readUnsigned("enemy_max_hp", "1000"));
}

void DataManager::setEnemyHp(long double hp) {
    writeUnsigned("enemy_max_hp", CommFunc::toUnsigned64(hp));
}

int DataManager::getStage() {
    return readInt("current_stage", 1);
}
void DataManager::nextStage() {
    writeInt("current_stage", plusOne(getStage()));
}

int DataManager::getStageEnemyKillCount() {
    return readInt("stage_enemy_kill_count", 0);
}

void DataManager::addStageEnemyKill() {
    const int count = getStageEnemyKillCount();
    writeInt("stage_enemy_kill_count", count >= 9 ? 10 : count + 1);
}

void DataManager::resetStageEnemyKillCount() {
    writeInt("stage_enemy_kill_count", 0);
}

int DataManager::getShopItemStatus(std::string_view itemId) {
    return readInt("shop_item_status_" + std::string(itemId), 0);
}

void DataManager::setShopItemStatus(std::string_view itemId, int status) {
    writeInt("shop_item_status_" + std::string(itemId), status);
}

int DataManager::getSpAttackEnemyCount() {
    return readInt("sp_attack_enemy_count", 0);
}
void DataManager::setSpAttackEnemyCount(int count) {
    writeInt("sp_attack_enemy_count", count);
}

int DataManager::getTotalKillCount() {
    return readInt("total_kill_count", 0);
}
void DataManager::addTotalKillCount() {
    addOne("total_kill_count");
}
int DataManager::getTotalBossKillCount() {
    return readInt("total_boss_kill_count", 0);
}
void DataManager::addTotalBossKillCount() {
    addOne("total_boss_kill_count");
}
int DataManager::getTotalEvolutionCount() {
    return readInt("total_evolution_count", 0);
}
void DataManager::addTotalEvolutionCount() {
    addOne("total_evolution_count");
}
int DataManager::getTotalSkillCount() {
    return readInt("total_skill_count", 0);
}
void DataManager::addTotalSkillCount() {
    addOne("total_skill_count");
}

int DataManager::getSkillCount(int skillId) {
    return readInt("skill_count_chara" + std::to_string(skillId), 0);
}
void DataManager::addSkillCount(int skillId) {
    addOne("skill_count_chara" + std::to_string(skillId));
}

// ---- days and time stamps ------------------------------------------------------------------------

int DataManager::getTotalAppLaunch() {
    const int days = readInt("sim_total_app_launch", 0);
    engine::log("アプリ起動日数:%d", days);
    return days;
}

void DataManager::addTotalAppLaunch() {
    addOne("sim_total_app_launch");
}

namespace {
std::string launchDayKey() {
    return "app_launch_day_" + CommFunc::getNowTimeYMD("%d-%d-%d").asString();
}
}  // namespace

bool DataManager::isLaunchDay() {
    return readBool(launchDayKey(), false);
}
void DataManager::setLaunchDay(bool counted) {
    writeBool(launchDayKey(), counted);
}
void DataManager::countLaunchDay() {
    if (isLaunchDay()) return;
    Transaction once;
    addTotalAppLaunch();
    setLaunchDay(true);
}

int64_t DataManager::getSnsShareLastTime() {
    return readStamp("sns_share_last_time", 0);
}
void DataManager::setSnsShareLastTime() {
    writeStamp("sns_share_last_time", CommFunc::getNowTime());
}

int64_t DataManager::getEnemyKillTime() {
    return readStamp("enemy_kill_time", CommFunc::getNowTime());
}
void DataManager::setEnemyKillTime() {
    // A clock set back keeps the later stamp: set forward again, it must not pay for time that never passed.
    writeStamp("enemy_kill_time", std::max(getEnemyKillTime(), CommFunc::getNowTime()));
}

// ---- quests and story ----------------------------------------------------------------------------

bool DataManager::isQuestCleared(std::string_view key, std::string_view condition) {
    return readBool("sim_quest_cleared_" + pairText(key, condition), false);
}

void DataManager::setQuestCleared(std::string_view key, std::string_view condition, bool cleared) {
    const std::string pair = pairText(key, condition);
    if (cleared && !isQuestCleared(key, condition) && analyticsSink())
        analyticsSink()("Quest", "QuestCleared", pair, 0);
    writeBool("sim_quest_cleared_" + pair, cleared);
}

bool DataManager::isQuestItemReceived(std::string_view key, std::string_view condition) {
    return readBool("sim_quest_item_received_" + pairText(key, condition), false);
}

void DataManager::setQuestItemReceived(std::string_view key, std::string_view condition, bool received) {
    const std::string pair = pairText(key, condition);
    if (received && analyticsSink()) analyticsSink()("Quest", "QuestPresentReceived", pair, 0);
    writeBool("sim_quest_item_received_" + pair, received);
}

bool DataManager::isStoryLog(const std::string& storyKey) {
    return readBool("story_talk_" + storyKey, false);
}
void DataManager::setStoryLog(const std::string& storyKey, bool seen) {
    writeBool("story_talk_" + storyKey, seen);
}

// ---- switches and music --------------------------------------------------------------------------

bool DataManager::isBgmEnable() {
    return readBool("sim_bgm_enable", true);
}
void DataManager::setBgmEnable(bool enabled) {
    writeBool("sim_bgm_enable", enabled);
}
bool DataManager::isSeEnable() {
    return readBool("sim_se_enable", true);
}
void DataManager::setSeEnable(bool enabled) {
    writeBool("sim_se_enable", enabled);
}
bool DataManager::isNotificationEnable() {
    return readBool("notification_enable", true);
}
void DataManager::setNotificationEnable(bool enabled) {
    writeBool("notification_enable", enabled);
}
std::string DataManager::getPlayingBgmPath() {
    return readText("playing_bgm", "stop");
}
void DataManager::setPlayingBgmPath(std::string_view path) {
    writeText("playing_bgm", std::string(path));
}

bool DataManager::isAppStatusInReview() {
    const int status = releaseStatusSource() ? releaseStatusSource()() : 0;
    engine::log("リリースステータス:%d", status);
    return false;
}

}  // namespace common
