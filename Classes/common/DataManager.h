// The one owner of the game's save keys: key patterns, stored encodings, defaults, and a flush
// after every write. Everything lives in the director's preference store; nothing is cached here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/store/PreferenceStore.h"

namespace common {

class DataManager {
public:
    // Built on first use and kept for the process. The store is looked up on every call, so a
    // director reset with a fresh store (tests, the QA driver) is picked up at once.
    static DataManager* getInstance();

    // The save store sits below the host bridge, so start-up wires these two to it.
    using AnalyticsSink = std::function<void(const std::string& category, const std::string& action,
                                             const std::string& label, int value)>;
    static void setAnalyticsSink(AnalyticsSink sink);
    static void setReleaseStatusSource(std::function<int()> source);
    // Back to the state of a fresh process: no sinks, no scope open, nothing reported yet.
    void reset();

    // Groups the writes of one player action (a kill: counters, time stamp, coins) into one store
    // transaction with a single flush at the end. Nests; the outermost scope commits.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        engine::PreferenceStore* store_;
        std::optional<engine::PreferenceStore::Transaction> scope_;
    };

    // ---- coins and lifetime counters ----------------------------------------------------------
    unsigned long long getCoin();
    void setCoin(unsigned long long coin);
    void addCoin(unsigned long long n);    // saturates at 2^64 - 1
    void minusCoin(unsigned long long n);  // never below 0
    int getCoinLength();

    // Brings values a hostile save holds out of step with each other into step, once the save is
    // read: the lifetime coin count is never below the coins held.
    void agreeSavedRanges();
    unsigned long long getTotalCoinCount();
    void addTotalCoinCount(unsigned long long n);
    unsigned long long getTotalTapCount();
    // Skill 6's coins from taps not paid yet: kept so a program ended mid-effect pays them later.
    unsigned long long getSkillTapCoin();
    void setSkillTapCoin(unsigned long long coins);
    void addTotalTapCount();

    // ---- characters ---------------------------------------------------------------------------
    double getPower(int id, long long defaultPower);
    void setPower(int id, long double value);
    double getPrevPower(int id, double defaultPower);
    void setPrevPower(int id, long double value);
    int getLevel(int id);
    void setLevel(int id, int level);
    int getEvolutionNo(int id);
    void setEvolutionNo(int id, int evoNo);
    unsigned long long getPrevCoin(int id, int defaultCoin);
    void setPrevCoin(int id, unsigned long long coin);

    // ---- the battle ---------------------------------------------------------------------------
    double getEnemyHp();
    void setEnemyHp(long double hp);
    int getStage();
    void nextStage();
    int getStageEnemyKillCount();
    void addStageEnemyKill();
    void resetStageEnemyKillCount();
    int getShopItemStatus(std::string_view itemId);
    void setShopItemStatus(std::string_view itemId, int status);
    int getSpAttackEnemyCount();
    void setSpAttackEnemyCount(int count);

    int getTotalKillCount();
    void addTotalKillCount();
    int getTotalBossKillCount();
    void addTotalBossKillCount();
    int getTotalEvolutionCount();
    void addTotalEvolutionCount();
    int getTotalSkillCount();
    void addTotalSkillCount();
    int getSkillCount(int skillId);
    void addSkillCount(int skillId);

    // ---- days and time stamps (stored as 32-bit ints, read back unsigned) -------------------------
    int getTotalAppLaunch();
    void addTotalAppLaunch();
    bool isLaunchDay();
    void setLaunchDay(bool counted);
    // Today counted as a launch day, once a day: the count and today's mark in one commit.
    void countLaunchDay();
    int64_t getSnsShareLastTime();
    void setSnsShareLastTime();
    int64_t getEnemyKillTime();  // the current time when never written
    // Now, or the stored time when the clock was set back past it.
    void setEnemyKillTime();

    // ---- quests and story ---------------------------------------------------------------------
    bool isQuestCleared(std::string_view key, std::string_view condition);
    void setQuestCleared(std::string_view key, std::string_view condition, bool cleared);
    bool isQuestItemReceived(std::string_view key, std::string_view condition);
    void setQuestItemReceived(std::string_view key, std::string_view condition, bool received);
    bool isStoryLog(const std::string& storyKey);
    void setStoryLog(const std::string& storyKey, bool seen);
    // The tutorial's last message is due (stage 2's boss beaten) and has not been closed yet.
    bool isTutorialEndPending();
    void setTutorialEndPending(bool pending);

    // ---- switches and music -------------------------------------------------------------------
    bool isBgmEnable();
    void setBgmEnable(bool enabled);
    bool isSeEnable();
    void setSeEnable(bool enabled);
    bool isNotificationEnable();
    void setNotificationEnable(bool enabled);
    std::string getPlayingBgmPath();
    void setPlayingBgmPath(std::string_view path);

    bool isAppStatusInReview();

    // ---- the save itself ----------------------------------------------------------------------
    // The daily backup (its file name) offered in place of a save that could not be read, until the
    // player answers: a launch that ends before the answer offers it again. "" when none is.
    std::string getOfferedBackup();
    void setOfferedBackup(std::string_view fileName);

    // ---- the stored encodings -----------------------------------------------------------------
    static std::string longLongToString(unsigned long long value);
    // Fixed point with six decimals; the text is as long as the value needs.
    static std::string longDoubleToString(long double value);
    // What a power reads back as once stored: finite, to six decimals.
    static double asStoredPower(long double value);
    // Leading decimal digits (blanks skipped); anything else reads 0, too many digits saturate.
    static unsigned long long parseUnsigned(std::string_view text);

    // ---- raw keys ------------------------------------------------------------------------------
    // For the few keys other classes keep in the same store (skill recovery, the level-up price
    // cache, the review flag): defaults, flush and transaction rules as for the keys above.
    int readInt(const std::string& key, int defaultValue);
    void writeInt(const std::string& key, int value);
    bool readBool(const std::string& key, bool defaultValue);
    void writeBool(const std::string& key, bool value);
    std::string readText(const std::string& key, const std::string& defaultValue);
    void writeText(const std::string& key, const std::string& value);
    // A stored int outside lowest..highest (or not an int: a text, a null) reads as the nearest
    // end of the range; the log names the save and the key, once.
    int readIntWithin(const std::string& key, int defaultValue, int lowest, int highest);
    // A count: 0 when missing, never below 0.
    int readCount(const std::string& key);

private:
    DataManager() = default;

    static engine::PreferenceStore* store();
    static void flushAfterWrite(engine::PreferenceStore& store);
    void addOne(const std::string& key);
    void writeStamp(const std::string& key, int64_t stamp);
    int64_t readStamp(const std::string& key, int64_t defaultStamp);
    unsigned long long readUnsigned(const std::string& key, const char* defaultText,
                                    unsigned long long lowest = 0);
    // A power: a finite number above 0 (or 0 when zeroAllowed); no number reads defaultValue.
    double readPositive(const std::string& key, double defaultValue, bool zeroAllowed);
    void reportHostile(const std::string& key, const std::string& stored, const std::string& readAs);
    void writeUnsigned(const std::string& key, unsigned long long value);
    static std::string pairText(std::string_view key, std::string_view condition);

    AnalyticsSink analyticsSink_;
    std::function<int()> releaseStatusSource_;
    int transactionDepth_ = 0;
    bool missingStoreReported_ = false;
    // Save and key of each hostile value already logged.
    std::set<std::string> reportedKeys_;
};

}  // namespace common
