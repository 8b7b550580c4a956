// The fight's state and rules: hits and deaths, covers, the boss clock and result, the skills'
// modifiers, and the shop's and the strengthening page's purchases, each in one write.
#include "common/BattleState.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "common/CommFunc.h"
#include "common/DataManager.h"
#include "common/PointManager.h"
#include "engine/base/Log.h"

namespace common {

namespace {

DataManager& data() {
    return *DataManager::getInstance();
}

long long defaultPowerOf(const engine::ValueMap& row) {
    auto it = row.find("defaultPower");
    return it == row.end() ? 1 : CommFunc::clampToInteger<long long>(it->second.asDouble());
}

int evoLevelOf(const engine::ValueMap& evo) {
    auto it = evo.find("evoLevel");
    // No evolution row: nothing to evolve into, the character only levels up.
    return it == evo.end() ? std::numeric_limits<int>::max() : it->second.asInt();
}

}  // namespace

// ---- the group ---------------------------------------------------------------------------------

void BattleState::startGroup(double hp, std::string name) {
    data().setEnemyHp(hp);
    enemyHp_ = hp;
    enemyMaxHp_ = hp;
    enemyName_ = std::move(name);
    enemyDying_ = false;
}

bool BattleState::hit(long double damage) {
    if (enemyDying_) return false;
    enemyHp_ = static_cast<double>(static_cast<long double>(enemyHp_) - damage);
    if (enemyHp_ > 0) return false;
    enemyHp_ = 0;  // NaN too
    return true;
}

// ---- covers ------------------------------------------------------------------------------------

void BattleState::hold(const void* owner) {
    if (owner) holds_.insert(owner);
}

bool BattleState::release(const void* owner) {
    return holds_.erase(owner) > 0 && holds_.empty();
}

void BattleState::cover(const void* owner) {
    if (owner) covers_.insert(owner);
}

void BattleState::uncover(const void* owner) {
    covers_.erase(owner);
}

// ---- the boss clock and result --------------------------------------------------------------------

void BattleState::startBossClock(float limit) {
    bossTimeLimit_ = limit;
    bossTimeLeft_ = limit;
    bossClockRunning_ = true;
    bossClockShown_ = true;
}

void BattleState::stopBossClock() {
    bossClockRunning_ = false;
    bossClockShown_ = false;
}

bool BattleState::tickBossClock() {
    // A cover stands the clock: the player cannot tap behind it, and its time-out would be lost.
    if (!bossClockRunning_ || isCovered()) return false;
    bossTimeLeft_ = static_cast<float>(static_cast<double>(bossTimeLeft_) - kBossClockStep);
    if (bossTimeLeft_ > 0) return false;
    bossTimeLeft_ = 0;
    bossClockRunning_ = false;
    return true;
}

BattleState::BossResult BattleState::decideBossResult(bool success) {
    if (isHeld()) {
        // A win is paid in its dialog: it waits for the last cover to go. A time-out may be dropped.
        if (success && !bossResultDecided_) {
            bossSuccessWaiting_ = true;
            return BossResult::WaitCovered;
        }
        return BossResult::None;
    }
    if (!success && enemyDying_) {
        // The boss fell as the time ran out: a win, which its defeat steps are already bringing.
        standBossClock();
        return BossResult::None;
    }
    if (!success) {
        standBossClock();
        return BossResult::Failure;
    }
    if (bossResultDecided_) return BossResult::None;  // one win per fight
    bossResultDecided_ = true;
    stopBossClock();
    return BossResult::Success;
}

bool BattleState::takeWaitingSuccess() {
    return !isHeld() && std::exchange(bossSuccessWaiting_, false);
}

bool BattleState::takeBossAfterDeath() {
    return std::exchange(bossAfterDeath_, false);
}

// ---- skills ------------------------------------------------------------------------------------

void BattleState::startSkill(SkillEffect effect) {
    switch (effect) {
        case SkillEffect::FellowPower:
            rules_.fellowPowerRate = 2.0;
            fellowPowerSkill_ = true;
            break;
        case SkillEffect::FellowSpeed:
            fellowSpeedSkill_ = true;
            break;
        case SkillEffect::HeroPower:
            rules_.heroDamageRate = 2.0;
            break;
        case SkillEffect::TapCoin:
            tapCoinTotal_ = 0;
            rules_.coinRate = 1.0;
            tapCoin_ = true;
            break;
        case SkillEffect::Critical:
            rules_.criticalRate = 5.0;
            break;
        case SkillEffect::HeroStrike:
        case SkillEffect::EnemyHpStrike:
            break;
    }
    ++activeSkillCount_;
}

void BattleState::finishSkill(SkillEffect effect) {
    switch (effect) {
        case SkillEffect::FellowPower:
            rules_.fellowPowerRate = 1.0;
            fellowPowerSkill_ = false;
            break;
        case SkillEffect::FellowSpeed:
            fellowSpeedSkill_ = false;
            break;
        case SkillEffect::HeroPower:
            rules_.heroDamageRate = 1.0;
            break;
        case SkillEffect::TapCoin:
            rules_.coinRate = 1.0;
            tapCoin_ = false;
            payTapCoins();
            break;
        case SkillEffect::Critical:
            rules_.criticalRate = 1.0;
            break;
        case SkillEffect::HeroStrike:
        case SkillEffect::EnemyHpStrike:
            break;
    }
    if (activeSkillCount_ > 0) --activeSkillCount_;
}

unsigned long long BattleState::addTapCoin() {
    tapCoinTotal_ = CommFunc::toUnsigned64(static_cast<double>(rules_.getCoinFromEnemy()) * 0.01 +
                                           static_cast<double>(tapCoinTotal_));
    data().setSkillTapCoin(tapCoinTotal_);
    return tapCoinTotal_;
}

void BattleState::payTapCoins() {
    DataManager::Transaction transaction;
    payCoins(data().getSkillTapCoin());
    data().setSkillTapCoin(0);
    tapCoinTotal_ = 0;
}

// ---- shop items --------------------------------------------------------------------------------

void BattleState::startAllCritical(double seconds) {
    rules_.allCritical = true;
    allCriticalLeft_ = std::max(allCriticalLeft_, seconds);
}

bool BattleState::advance(double seconds) {
    if (!(allCriticalLeft_ > 0)) return false;
    allCriticalLeft_ -= seconds;
    if (allCriticalLeft_ > 0) return false;
    allCriticalLeft_ = 0;
    rules_.allCritical = false;
    engine::log("クリティカルおわり");
    return true;
}

BattleState::ShopResult BattleState::buyShopItem(int itemId, bool skillsToRecover) {
    ShopResult result;
    const int price = rules_.getItemNeedDia(itemId);
    if (PointManager::getPointCount() < price) {
        result.purchase = ShopPurchase::TooFewDia;
        return result;
    }
    const engine::ValueMap item = rules_.getItemInfo(itemId);
    const engine::ValueMap part = rules_.getItemPartInfo(itemId);
    const std::string key = engine::valueAt(item, "key").asString();
    if (key == "skillRecovery" && !skillsToRecover) {
        engine::log("ShopUseDialog: every skill is ready; %s would take dia for nothing", key.c_str());
        result.purchase = ShopPurchase::NothingToDo;
        return result;
    }
    // A lasting item whose top level is owned has nothing left to sell: no dia for nothing.
    if (!CommFunc::mapKeyExists(item, "consumable") && !part.empty() &&
        engine::valueAt(part, "enableStatus").asInt() <= data().getShopItemStatus(key)) {
        engine::log("ShopUseDialog: %s is already bought to its top level", key.c_str());
        result.purchase = ShopPurchase::TopLevelOwned;
        return result;
    }
    // One write: the dia taken and the item's effect in the save, together or not at all.
    DataManager::Transaction transaction;
    if (!PointManager::setUsePoint(price)) return result;
    result.purchase = ShopPurchase::Bought;
    if (key == "criticalHit15Second") {
        engine::log("15病患クリティカルヒット！！！");
        startAllCritical(engine::valueAt(part, "param").asFloat());
    } else if (key == "coinGet") {
        const double power = data().getPower(BattleRules::kHeroId, 1);
        const double multiplier = static_cast<double>(engine::valueAt(part, "param").asInt());
        result.coinsPaid = CommFunc::toUnsigned64(power * multiplier);
        payCoins(result.coinsPaid);
    } else if (key == "skillRecovery") {
        result.recoverSkills = true;
    } else if (key == "criticalHitProbabilityUp" || key == "pointDowsing") {
        data().setShopItemStatus(key, engine::valueAt(part, "enableStatus").asInt());
    }
    return result;
}

// ---- the wallet ----------------------------------------------------------------------------------

void BattleState::payCoins(unsigned long long coins) {
    DataManager::Transaction transaction;
    data().addCoin(coins);
    data().addTotalCoinCount(coins);
}

// ---- strengthening -------------------------------------------------------------------------------

unsigned long long BattleState::evolutionPrice(int id, const engine::ValueMap& evo) const {
    const long double price =
        static_cast<long double>(rules_.getPowerUpNeedCoin(id)) * BattleRules::getEvoRemuneration(evo);
    return CommFunc::toUnsigned64(price);
}

// The increment on the power as it stands and, from the level cap on, the evolution's multiplier too.
double BattleState::levelUpPower(int id, double power, int nextLevel, const engine::ValueMap& evo) const {
    double raised =
        DataManager::asStoredPower(static_cast<long double>(power) + rules_.getPowerUpIncrement(id, power));
    if (nextLevel >= BattleRules::kLevelCap)
        raised = DataManager::asStoredPower(static_cast<long double>(raised) *
                                            BattleRules::getEvoRemuneration(evo));
    return raised;
}

BattleState::StrengthOffer BattleState::getStrengthOffer(int id, const engine::ValueMap& evo) const {
    const int level = data().getLevel(id);
    if (level >= evoLevelOf(evo))
        return data().getEvolutionNo(id) < BattleRules::kEvolutionCap ? StrengthOffer::Evolution
                                                                      : StrengthOffer::Nothing;
    const double power = data().getPower(id, defaultPowerOf(rules_.getCharaInfo(id)));
    // The save holds the largest power there is: no level can raise it any more.
    if (!(levelUpPower(id, power, level + 1, evo) > power)) return StrengthOffer::Nothing;
    return level < BattleRules::kLevelCap ? StrengthOffer::LevelUp : StrengthOffer::DiaLevelUp;
}

BattleState::StrengthResult BattleState::strengthen(int id, const engine::ValueMap& evo, bool paidWithDia) {
    StrengthResult result;
    const engine::ValueMap row = rules_.getCharaInfo(id);
    if (row.empty()) return result;
    const long long defaultPower = defaultPowerOf(row);
    const StrengthOffer offer = getStrengthOffer(id, evo);
    // A stale press of a button the screen no longer offers buys nothing.
    if (offer == StrengthOffer::Nothing || (offer == StrengthOffer::DiaLevelUp && !paidWithDia))
        return result;

    DataManager::Transaction transaction;
    if (offer == StrengthOffer::Evolution) {
        if (!paidWithDia) {
            const unsigned long long price = evolutionPrice(id, evo);
            // The button is enabled only when the coins cover it; a stale press buys nothing.
            if (data().getCoin() < price) return result;
            data().minusCoin(price);
            result.coinsPaid = price;
        }
        data().setEvolutionNo(id, data().getEvolutionNo(id) + 1);
        data().setPower(id, static_cast<long double>(data().getPower(id, defaultPower)) *
                                BattleRules::getEvoRemuneration(evo));
        if (!paidWithDia) data().addTotalEvolutionCount();
        result.bought = true;
        result.evolved = true;
        return result;
    }

    const double power = data().getPower(id, defaultPower);
    const int level = data().getLevel(id) + 1;
    const double raised = levelUpPower(id, power, level, evo);
    unsigned long long price = 0;
    if (!paidWithDia) {
        price = rules_.getPowerUpNeedCoin(id);
        if (data().getCoin() < price) return result;
    }
    data().setPrevPower(id, power);
    // The increment, and from the level cap on the multiplier, in one write.
    data().setPower(id, raised);
    if (!paidWithDia) {
        data().setPrevCoin(id, price);
        data().minusCoin(price);
    }
    data().setLevel(id, level);
    result.bought = true;
    result.coinsPaid = price;
    result.reachedLevelCap = level >= BattleRules::kLevelCap;
    return result;
}

}  // namespace common
