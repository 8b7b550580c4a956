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

#include "common/CharacterLimits.h"
#include "common/CommFunc.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace common {

namespace {

// Every per-character value goes through this key, so id 3 with "level" is saved as
// "chara_3_level". A change to its shape would leave the values of existing saves unread.
std::string charaKey(int id, const char* what) {
    return "chara_" + std::to_string(id) + "_" + what;
}

double parseDouble(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// A 32-bit stamp as written by every version so far; read unsigned so 2038 does not wrap it.
int toStoredStamp(int64_t stamp) {
    // Times from 2^31 on are stored as negative ints: 2147483648 is saved as -2147483648, and
    // fromStoredStamp turns it back. One stamp covers 0 to 4294967295 seconds.
    return static_cast<int>(static_cast<uint32_t>(stamp));
}
// The cast to uint32_t has to come before the widening. Widened directly, a stored -2147483648
// would keep its sign and become a time long before 1970.
int64_t fromStoredStamp(int stored) {
    return static_cast<int64_t>(static_cast<uint32_t>(stored));
}

// Stays at INT_MAX, because signed overflow is undefined in C++.
int plusOne(int value) {
    return value == INT_MAX ? value : value + 1;
}

}  // namespace

DataManager* DataManager::getInstance() {
    static DataManager instance;
    return &instance;
}

void DataManager::setAnalyticsSink(AnalyticsSink sink) {
    getInstance()->analyticsSink_ = std::move(sink);
}

void DataManager::setReleaseStatusSource(std::function<int()> source) {
    getInstance()->releaseStatusSource_ = std::move(source);
}

// Clears the callbacks and the bookkeeping of this object only; the saved values in the store
// stay. Call it with no Transaction open: the destructor would then step the depth down past zero,
// and later single writes would no longer flush.
void DataManager::reset() {
    analyticsSink_ = nullptr;
    releaseStatusSource_ = nullptr;
    transactionDepth_ = 0;
    missingStoreReported_ = false;
    reportedKeys_.clear();
}

// ---- the store -----------------------------------------------------------------------------------

engine::PreferenceStore* DataManager::store() {
    // Asked of the director on each access and not cached, so a store set later is picked up by
    // the next read or write.
    engine::PreferenceStore* current = engine::Director::getInstance()->getPreferenceStore();
    // A reference to the member, so that setting it below lasts. The missing store is logged once
    // until reset() clears the flag.
    bool& reported = getInstance()->missingStoreReported_;
    if (!current && !reported) {
        reported = true;
        engine::log("DataManager: no preference store is set; reads give their defaults, writes are dropped");
    }
    return current;
}

// A single write outside a Transaction reaches the store's flush at once. Inside one the depth is
// above zero and the outermost destructor flushes instead.
void DataManager::flushAfterWrite(engine::PreferenceStore& store) {
    if (getInstance()->transactionDepth_ == 0) store.flush();
}

// The store is remembered here, so the destructor flushes the same one even if the director has
// been given another meanwhile. The depth rises even without a store, which keeps it in step with
// the destructor's decrement.
DataManager::Transaction::Transaction() : store_(DataManager::store()) {
    if (store_) scope_.emplace(*store_);
    ++getInstance()->transactionDepth_;
}

DataManager::Transaction::~Transaction() {
    // The scope closes before the flush, so whatever closing it does to the store comes first.
    // With nested transactions the inner one takes the depth from 2 to 1 and does not flush; the
    // outer one takes it to 0 and does.
    scope_.reset();
    if (--getInstance()->transactionDepth_ == 0 && store_) store_->flush();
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

// ---- numbers as a hostile save may hold them ------------------------------------------------------

void DataManager::reportHostile(const std::string& key, const std::string& stored,
                                const std::string& readAs) {
    auto* s = store();
    const std::string save = s ? s->path() : "";
    // insert gives false in second when the pair is already in the set, so a value read over and
    // over is logged once. The save's path is part of the pair, so the same key in another save is
    // reported separately.
    if (!reportedKeys_.insert(save + '\n' + key).second) return;
    engine::log("DataManager: \"%s\" in the save %s holds %s, which no game writes; it reads as %s",
                key.c_str(), save.c_str(), stored.c_str(), readAs.c_str());
}

// A missing key gives defaultValue unchecked and unreported, so callers must pass a default that
// is within the range. A bad value is only corrected in the result; the save keeps it until the
// next write of that key.
int DataManager::readIntWithin(const std::string& key, int defaultValue, int lowest, int highest) {
    auto* s = store();
    std::optional<engine::Value> stored = s ? s->getValue(key) : std::nullopt;
    if (!stored) return defaultValue;
    const int64_t value = stored->asInt64();
    // The type counts as well as the range: a number stored as another type is still converted and
    // returned, but it is reported.
    if (stored->type() == engine::Value::Type::Integer && value >= lowest && value <= highest)
        return static_cast<int>(value);
    // The clamp runs in 64 bits, before the cast to int. Cast first, 4294967297 would become 1 and
    // pass for an ordinary value; clamped first, it becomes highest.
    const int clamped = static_cast<int>(std::clamp<int64_t>(value, lowest, highest));
    reportHostile(key, stored->description(), std::to_string(clamped));
    return clamped;
}

// Reads a saved power as a finite double above zero, or from zero up when zeroAllowed is set. A
// missing key gives the default silently; a refused value is reported with what it reads as.
double DataManager::readPositive(const std::string& key, double defaultValue, bool zeroAllowed) {
    auto* s = store();
    std::optional<engine::Value> stored = s ? s->getValue(key) : std::nullopt;
    if (!stored) return defaultValue;
    const std::string text = stored->asString();
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod returns 0 both for "0" and for text without a number. Only in the second case does it
    // leave end at the start of the text, which is how the two are told apart.
    const bool parsed = !stored->isNull() && end != text.c_str();
    // NaN, infinity and negative numbers fail this test and go on to the report. A zero passes for
    // the previous power but not for the current one.
    if (parsed && std::isfinite(value) && (value > 0 || (zeroAllowed && value == 0))) return value;
    // Past the largest double a power stays the largest; anything that is no power is the default.
    const double read =
        parsed && value > 0 && std::isinf(value) ? std::numeric_limits<double>::max() : defaultValue;
    reportHostile(key, stored->description(), longDoubleToString(read));
    return read;
}

// parseUnsigned always yields some number, so the text is checked separately for anything but
// digits. "12a" reads as 12 and is reported, "-5" reads as 0 and is reported, and digits past 64
// bits read as the maximum without a report. A result under lowest is raised to it.
unsigned long long DataManager::readUnsigned(const std::string& key, const char* defaultText,
                                             unsigned long long lowest) {
    const std::string text = readText(key, defaultText);
    const unsigned long long value = parseUnsigned(text);
    const bool digits =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits && value >= lowest) return value;
    const unsigned long long read = std::max(value, lowest);
    reportHostile(key, "\"" + text + "\"", std::to_string(read));
    return read;
}

void DataManager::writeUnsigned(const std::string& key, unsigned long long value) {
    writeText(key, longLongToString(value));
}

// The count is read through its range check, so a negative one in the save reads as 0 and this
// writes back 1.
void DataManager::addOne(const std::string& key) {
    writeInt(key, plusOne(readCount(key)));
}

int DataManager::readCount(const std::string& key) {
    return readIntWithin(key, 0, 0, INT_MAX);
}

int64_t DataManager::readStamp(const std::string& key, int64_t defaultStamp) {
    // The default takes the same 32-bit round trip as a saved stamp, so both come out in the same
    // range.
    return fromStoredStamp(readInt(key, toStoredStamp(defaultStamp)));
}

void DataManager::writeStamp(const std::string& key, int64_t stamp) {
    writeInt(key, toStoredStamp(stamp));
}

// ---- encodings -----------------------------------------------------------------------------------

std::string DataManager::longLongToString(unsigned long long value) {
    // The largest 64-bit value has 20 digits, so to_chars cannot run out of room here. It writes
    // no terminator, hence the length is taken from result.ptr.
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

std::string DataManager::longDoubleToString(long double value) {
    // Powers are 64-bit doubles on every target; narrowing first keeps the text the same everywhere.
    // Past the largest double a power stays the largest: "inf" would stop every read-out and price.
    double narrowed = std::isnan(value) ? 0.0 : static_cast<double>(value);
    // copysign keeps the direction: minus infinity becomes the lowest finite double, not the
    // highest.
    if (std::isinf(narrowed)) narrowed = std::copysign(std::numeric_limits<double>::max(), narrowed);
    // The first call only measures. The largest double takes 316 characters in this form, 309
    // digits before the point and 7 from the point on, so a small fixed buffer would not do.
    const int length = std::snprintf(nullptr, 0, "%f", narrowed);
    std::string text(static_cast<size_t>(length), '\0');
    // The extra 1 is for the terminator, which lands on the one std::string already keeps behind
    // its text.
    std::snprintf(text.data(), text.size() + 1, "%f", narrowed);
    return text;
}

// Gives the value a power has after being saved and read again, rounded to six decimals:
// 1.23456789 becomes 1.234568. Use it where a fresh number must equal its saved form.
double DataManager::asStoredPower(long double value) {
    return parseDouble(longDoubleToString(value));
}

// Skips leading white space and stops at the first character that is not a digit. Text without
// digits gives 0, and so does a signed one such as "-5", since no sign is accepted.
unsigned long long DataManager::parseUnsigned(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    unsigned long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        // Tested before the multiplication, which would wrap. After 1844674407370955161 a digit 5
        // still fits and gives exactly the maximum; for a digit 6 the limit drops to
        // 1844674407370955160, so the result saturates.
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

// Changes only the coins held. The lifetime count is a separate key that addTotalCoinCount raises.
void DataManager::addCoin(unsigned long long n) {
    // saturate: a wrap would wipe out the player's coins
    setCoin(CommFunc::addSaturating(getCoin(), n));
}

// Taking more than is held leaves 0, as an unsigned subtraction would wrap to a huge balance: 5
// held minus 8 gives 0. The shortfall is not reported, so a caller that sells something has to
// compare with getCoin() first.
void DataManager::minusCoin(unsigned long long n) {
    const unsigned long long held = getCoin();
    setCoin(n < held ? held - n : 0);
}

int DataManager::getCoinLength() {
    return static_cast<int>(readText("coin", "0").size());
}

// Keeps the rule that the lifetime count is never below the coins held. With 500 held and a count
// of 200 the count becomes 500; the coins themselves are not changed.
void DataManager::agreeSavedRanges() {
    const unsigned long long coins = getCoin();
    if (getTotalCoinCount() >= coins) return;
    engine::log(
        "DataManager: the lifetime coin count in the save is below the %llu coins held; it is raised to them",
        coins);
    writeUnsigned("total_coin_count", coins);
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

unsigned long long DataManager::getSkillTapCoin() {
    return readUnsigned("skill_tap_coin", "0");
}

void DataManager::setSkillTapCoin(unsigned long long coins) {
    writeUnsigned("skill_tap_coin", coins);
}

void DataManager::addTotalTapCount() {
    writeUnsigned("total_tap_count", CommFunc::addSaturating(getTotalTapCount(), 1));
}

// ---- characters ----------------------------------------------------------------------------------

double DataManager::getPower(int id, long long defaultPower) {
    return readPositive(charaKey(id, "power"), static_cast<double>(defaultPower), false);
}

void DataManager::setPower(int id, long double value) {
    writeText(charaKey(id, "power"), longDoubleToString(value));
}

double DataManager::getPrevPower(int id, double defaultPower) {
    // The default goes through the text form too, so a missing value reads exactly as if
    // setPrevPower had saved that number.
    return readPositive(charaKey(id, "prev_power"), parseDouble(longDoubleToString(defaultPower)), true);
}

void DataManager::setPrevPower(int id, long double value) {
    writeText(charaKey(id, "prev_power"), longDoubleToString(value));
}

int DataManager::getLevel(int id) {
    // Dia level-ups go on past the level cap; below the top of int, the next + 1 never overflows.
    return readIntWithin(charaKey(id, "level"), 1, 1, INT_MAX - 1);
}
// The setters write what they are given; the range is applied on reading. A level of 0 would be
// saved as 0 and read back as 1 with a report.
void DataManager::setLevel(int id, int level) {
    writeInt(charaKey(id, "level"), level);
}
int DataManager::getEvolutionNo(int id) {
    return readIntWithin(charaKey(id, "evolution_no"), 1, 1, kEvolutionCap);
}
void DataManager::setEvolutionNo(int id, int evoNo) {
    writeInt(charaKey(id, "evolution_no"), evoNo);
}

unsigned long long DataManager::getPrevCoin(int id, int defaultCoin) {
    // Stored as "%Lf" text but read as integer text: only the digits before the point count.
    return parseUnsigned(readText(charaKey(id, "prev_coin"), std::to_string(defaultCoin)));
}

void DataManager::setPrevCoin(int id, unsigned long long coin) {
    // The trip through double rounds counts above 2^53: 9007199254740993 is saved as
    // 9007199254740992.000000. The 64-bit maximum rounds up to 2^64, which parseUnsigned brings
    // back to the maximum.
    writeText(charaKey(id, "prev_coin"),
              longDoubleToString(static_cast<long double>(static_cast<double>(coin))));
}

// ---- the battle ----------------------------------------------------------------------------------

double DataManager::getEnemyHp() {
    // The lower bound of 1 means a saved 0 reads as 1, so the hit points returned are never zero.
    return static_cast<double>(readUnsigned("enemy_max_hp", "1000", 1));
}

void DataManager::setEnemyHp(long double hp) {
    // The fraction is cut off, so 1234.9 is saved as 1234. NaN and negative values are saved as 0,
    // which getEnemyHp then reads as 1.
    writeUnsigned("enemy_max_hp", CommFunc::toUnsigned64(hp));
}

int DataManager::getStage() {
    return readIntWithin("current_stage", 1, 1, INT_MAX - 1);
}
void DataManager::nextStage() {
    // At the upper end this writes INT_MAX, which getStage reads back as INT_MAX - 1, so the stage
    // number stops there and a caller's + 1 cannot overflow.
    writeInt("current_stage", plusOne(getStage()));
}

int DataManager::getStageEnemyKillCount() {
    return readIntWithin("stage_enemy_kill_count", 0, 0, 10);
}

void DataManager::addStageEnemyKill() {
    const int count = getStageEnemyKillCount();
    // Stops at 10, the top of the range the getter accepts: 8 becomes 9, 9 becomes 10, and 10
    // stays 10.
    writeInt("stage_enemy_kill_count", count >= 9 ? 10 : count + 1);
}

// nextStage does not touch this count, so starting a stage from zero kills takes this call as
// well.
void DataManager::resetStageEnemyKillCount() {
    writeInt("stage_enemy_kill_count", 0);
}

int DataManager::getShopItemStatus(std::string_view itemId) {
    return readIntWithin("shop_item_status_" + std::string(itemId), 0, 0, INT_MAX - 1);
}

void DataManager::setShopItemStatus(std::string_view itemId, int status) {
    writeInt("shop_item_status_" + std::string(itemId), status);
}

int DataManager::getSpAttackEnemyCount() {
    return readIntWithin("sp_attack_enemy_count", 0, 0, INT_MAX - 1);
}
void DataManager::setSpAttackEnemyCount(int count) {
    writeInt("sp_attack_enemy_count", count);
}

int DataManager::getTotalKillCount() {
    return readCount("total_kill_count");
}
void DataManager::addTotalKillCount() {
    addOne("total_kill_count");
}
int DataManager::getTotalBossKillCount() {
    return readCount("total_boss_kill_count");
}
// Raises the boss count alone; a boss that should also count as a kill needs addTotalKillCount
// too. The count per skill and the total of skills are separate in the same way.
void DataManager::addTotalBossKillCount() {
    addOne("total_boss_kill_count");
}
int DataManager::getTotalEvolutionCount() {
    return readCount("total_evolution_count");
}
void DataManager::addTotalEvolutionCount() {
    addOne("total_evolution_count");
}
int DataManager::getTotalSkillCount() {
    return readCount("total_skill_count");
}
void DataManager::addTotalSkillCount() {
    addOne("total_skill_count");
}

int DataManager::getSkillCount(int skillId) {
    return readCount("skill_count_chara" + std::to_string(skillId));
}
void DataManager::addSkillCount(int skillId) {
    addOne("skill_count_chara" + std::to_string(skillId));
}

// ---- days and time stamps ------------------------------------------------------------------------

int DataManager::getTotalAppLaunch() {
    const int days = readCount("sim_total_app_launch");
    engine::log("アプリ起動日数:%d", days);
    return days;
}

// Adds one on every call. The limit of once a day is in countLaunchDay, which checks the day's
// mark first.
void DataManager::addTotalAppLaunch() {
    addOne("sim_total_app_launch");
}

namespace {
// Each local date has its own key, without leading zeros: 5 March 2015 gives
// "app_launch_day_2015-3-5". A new day therefore starts unmarked with nothing to reset, and
// another date format would make a day already counted look new.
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
    // Joins the count and the day's mark into one flush. It is opened after the early return, so a
    // day already counted causes no flush.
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
    // Without a saved kill the current time is the default, so the time passed since the last kill
    // starts at about zero. The stamp can also lie ahead of a clock that was set back, which makes
    // that difference negative.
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
    // The old flag must be read before the write below, since the event is sent only when a quest
    // goes from not cleared to cleared. Setting a cleared quest again sends nothing.
    if (cleared && !isQuestCleared(key, condition) && analyticsSink_)
        analyticsSink_("Quest", "QuestCleared", pair, 0);
    writeBool("sim_quest_cleared_" + pair, cleared);
}

bool DataManager::isQuestItemReceived(std::string_view key, std::string_view condition) {
    return readBool("sim_quest_item_received_" + pairText(key, condition), false);
}

void DataManager::setQuestItemReceived(std::string_view key, std::string_view condition, bool received) {
    const std::string pair = pairText(key, condition);
    // Unlike setQuestCleared, this does not look at the saved flag: each call with received set
    // sends the event.
    if (received && analyticsSink_) analyticsSink_("Quest", "QuestPresentReceived", pair, 0);
    writeBool("sim_quest_item_received_" + pair, received);
}

bool DataManager::isStoryLog(const std::string& storyKey) {
    return readBool("story_talk_" + storyKey, false);
}
void DataManager::setStoryLog(const std::string& storyKey, bool seen) {
    writeBool("story_talk_" + storyKey, seen);
}
bool DataManager::isTutorialEndPending() {
    return readBool("tutorial_end_pending", false);
}
void DataManager::setTutorialEndPending(bool pending) {
    writeBool("tutorial_end_pending", pending);
}

// ---- switches and music --------------------------------------------------------------------------

bool DataManager::isBgmEnable() {
    // The switches for music, sound effects and notifications all default to on, so a new save
    // starts with them enabled.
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
    // A save without the key gives the word "stop", which is not a path; callers have to tell it
    // apart before using the text as a file.
    return readText("playing_bgm", "stop");
}
void DataManager::setPlayingBgmPath(std::string_view path) {
    writeText("playing_bgm", std::string(path));
}

std::string DataManager::getOfferedBackup() {
    return readText("offered_backup", "");
}
void DataManager::setOfferedBackup(std::string_view fileName) {
    writeText("offered_backup", std::string(fileName));
}

bool DataManager::isAppStatusInReview() {
    // The source is tested first because calling an empty std::function throws; without one the
    // status logged is 0.
    const int status = releaseStatusSource_ ? releaseStatusSource_() : 0;
    engine::log("リリースステータス:%d", status);
    return false;
}

}  // namespace common
