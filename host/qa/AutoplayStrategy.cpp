// The three players. Each reads the screen as a player does (texts, which buttons are lit) and
// touches it; none of them reads the save. Menu pages are visited now and then, a page per look.
#include "AutoplayStrategy.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace {

constexpr engine::Vec2 kField(320, 700);
constexpr engine::Vec2 kScreenCentre(320, 568);
// The strengthening, shop and quest lists scroll in the panel between the tab bar and the
// panel's top; a row is pressed only when it stands clear of both.
constexpr float kListBottomY = 130, kListMiddleY = 270, kListTopY = 420;
// The hero's taps: 1 % criticals of x7.5 on average.
constexpr double kMeanCritical = 1.065;
// Below this share of the party's damage the player's taps slow down.
constexpr double kTapShare = 0.1;

const SeenNode* dialogButton(const Screen& screen, std::string_view callback) {
    for (const SeenNode* n : screen.dialogButtons())
        if (n->callback == callback) return n;
    return nullptr;
}

// The row's button in a menu list, read or not yet reachable.
const SeenNode* rowButton(const Screen& screen, const std::string& name) {
    const SeenNode* n = screen.named(name);
    return n && n->isButton ? n : nullptr;
}

std::optional<std::string> labelText(const Screen& screen, int owner, std::string_view name) {
    for (const SeenNode* label : screen.labelsIn(owner))
        if (label->name == name) return label->text;
    return std::nullopt;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// ---- the tapper ---------------------------------------------------------------------------------

class Tapper : public AutoplayStrategy {
public:
    using AutoplayStrategy::AutoplayStrategy;

    std::vector<Move> decide(const Screen& screen, const PlayClock& clock) override {
        if (screen.sceneName != "MainGame") return outsideBattle(screen);
        if (screen.dialogOpen()) {
            if (readingDialog(clock)) return {wait(kReactionSeconds, "read the dialog")};
            if (const SeenNode* escape = dialogButton(screen, "onEscape")) {
                escapedAt_ = clock.played;
                return pressNow(*escape);
            }
            return closeDialog(screen);
        }
        // Another try at the boss every few minutes.
        if (const SeenNode* revenge = screen.button("onRevenge"); revenge && clock.played - escapedAt_ > 180)
            return pressNow(*revenge);
        if (screen.panelOpen())
            if (const SeenNode* handle = screen.button("onUnderLayerToggle")) return pressNow(*handle);
        return tapField(2);
    }

private:
    double escapedAt_ = 0;
};

// ---- the sensible player ------------------------------------------------------------------------

class Player : public AutoplayStrategy {
public:
    using AutoplayStrategy::AutoplayStrategy;

    std::vector<Move> decide(const Screen& screen, const PlayClock& clock) override {
        if (screen.sceneName != "MainGame") return outsideBattle(screen);
        if (screen.dialogOpen())
            return readingDialog(clock) ? std::vector<Move>{wait(kReactionSeconds, "read the dialog")}
                                        : answer(screen, clock);
        if (screen.tapDamage() && screen.fellowsPerSecond()) {
            const double taps = *screen.tapDamage() * kTapsPerSecond * kMeanCritical;
            tapsPerSecond_ =
                taps >= kTapShare * (taps + *screen.fellowsPerSecond()) ? kTapsPerSecond : kIdleTapsPerSecond;
            dps_ = *screen.tapDamage() * tapsPerSecond_ * kMeanCritical + *screen.fellowsPerSecond();
        }

        if (!screen.panelOpen()) {
            // The panel, when up, covers the special attack and the skills.
            if (const SeenNode* special = screen.button("onSpAttack")) return pressNow(*special);
            trackBoss(screen);
            if (auto skill = readySkill(screen)) return pressNow(*skill);
            if (const SeenNode* revenge = screen.button("onRevenge");
                revenge && readyForRevenge(screen, clock))
                return pressNow(*revenge);
            if (auto visit = nextVisit(clock)) {
                if (const SeenNode* tab = screen.button("onMenu", *visit)) {
                    page_ = *visit;
                    pageSteps_ = 0;
                    return pressNow(*tab);
                }
            }
            return tapField(2);
        }
        if (++pageSteps_ > kMaxPageSteps || page_ == 0) return closePanel(screen);
        std::vector<Move> moves;
        if (page_ == kStrengthPage) moves = strengthen(screen);
        if (page_ == kShopPage) moves = shop(screen);
        if (page_ == kQuestPage) moves = quests(screen);
        if (moves.empty()) return closePanel(screen);
        return moves;
    }

    bool finished() const override { return backFromEnding_; }

protected:
    static constexpr int kStrengthPage = 1, kShopPage = 2, kQuestPage = 3;
    static constexpr int kMaxPageSteps = 40;
    // How often the pages are visited, in seconds of play.
    static constexpr double kStrengthEverySeconds = 8, kQuestsEverySeconds = 180, kShopEverySeconds = 120;
    // A boss escaped from is tried again once the party is this much stronger, or after this long.
    static constexpr double kRevengeGrowth = 1.5, kRevengeAfterSeconds = 600;

    std::vector<Move> answer(const Screen& screen, const PlayClock& clock) {
        const bool asked = asked_;
        asked_ = false;
        auto yesOrNo = [&](bool yes) -> std::vector<Move> {
            if (const SeenNode* b = dialogButton(screen, yes ? "onYes" : "onNo")) return pressNow(*b);
            return closeDialog(screen);
        };
        if (screen.dialogSays("動画でダイヤ")) {
            if (const SeenNode* yes = dialogButton(screen, "onYes"))
                return {tap(yes->center, "watch the reward video"), wait(kReactionSeconds, "look again")};
        }
        if (screen.dialogSays("クエスト達成")) return yesOrNo(true);
        if (screen.dialogSays("応援してね！")) return yesOrNo(false);
        if (dialogButton(screen, "onYes")) return yesOrNo(asked);
        if (const SeenNode* twitter = dialogButton(screen, "onTwitter")) {
            if (asked) return pressNow(*twitter);
            if (const SeenNode* cancel = dialogButton(screen, "onCancel")) return pressNow(*cancel);
        }
        if (const SeenNode* retry = dialogButton(screen, "onRetry")) {
            // Ten more seconds are worth a dia when they finish the boss: the damage the fight dealt,
            // skills and all, against what is left.
            auto hp = screen.enemyHp();
            const double fightDps = bossHpAtStart_ && hp ? (*bossHpAtStart_ - *hp) / kBossSeconds : 0;
            bossHpAtStart_.reset();
            if (hp && fightDps > 0 && *hp <= fightDps * 9) return pressNow(*retry);
            escapedAt_ = clock.played;
            dpsAtEscape_ = dps_;
            if (const SeenNode* escape = dialogButton(screen, "onEscape")) return pressNow(*escape);
        }
        return closeDialog(screen);
    }

    void trackBoss(const Screen& screen) {
        std::optional<double> left = screen.bossSecondsLeft();
        if (!left) {
            bossHpAtStart_.reset();
            return;
        }
        if (!bossHpAtStart_ && *left >= kBossSeconds - 3) bossHpAtStart_ = screen.enemyHp();
    }

    // The damage skills wait for a boss; the coin skill fires whenever it is ready.
    std::optional<SeenNode> readySkill(const Screen& screen) const {
        const bool bossFight = screen.bossSecondsLeft().has_value();
        for (const SeenNode* b : screen.buttons("onSkill")) {
            if (!bossFight && b->tag != kCoinSkill) continue;
            // A skill that recovers or runs shows its count-down on the button.
            if (!countingDown(screen, *b)) return *b;
        }
        return std::nullopt;
    }

    bool readyForRevenge(const Screen& screen, const PlayClock& clock) const {
        // Back to the boss with every damage skill ready, once the party has grown or after a while.
        for (const SeenNode* b : screen.buttons("onSkill"))
            if (b->tag != kCoinSkill && countingDown(screen, *b)) return false;
        return clock.played - escapedAt_ > kRevengeAfterSeconds ||
               (dpsAtEscape_ > 0 && dps_ > dpsAtEscape_ * kRevengeGrowth);
    }

    static bool countingDown(const Screen& screen, const SeenNode& skill) {
        for (const SeenNode* label : screen.labelsIn(screen.indexOf(skill)))
            if (label->text && !label->text->empty()) return true;
        return false;
    }

    std::optional<int> nextVisit(const PlayClock& clock) {
        if (clock.played >= nextStrength_) {
            nextStrength_ = clock.played + kStrengthEverySeconds;
            return kStrengthPage;
        }
        if (clock.played >= nextQuests_) {
            nextQuests_ = clock.played + kQuestsEverySeconds;
            return kQuestPage;
        }
        if (clock.played >= nextShop_) {
            nextShop_ = clock.played + kShopEverySeconds;
            return kShopPage;
        }
        return std::nullopt;
    }

    std::vector<Move> closePanel(const Screen& screen) {
        page_ = 0;
        if (const SeenNode* handle = screen.button("onUnderLayerToggle")) return pressNow(*handle);
        return tapField(1);
    }

    // Brings a list row into the panel's reach, or presses it when it is there; asks: the press opens
    // a question the player means to answer yes.
    std::vector<Move> reach(const SeenNode& row, bool asks = false) {
        if (row.touchable && row.center.y > kListBottomY && row.center.y < kListTopY) {
            asked_ = asks;
            return pressNow(row);
        }
        const float dy = std::clamp(kListMiddleY - row.center.y, -250.0f, 250.0f);
        engine::Vec2 from(320, dy > 0 ? kListBottomY + 10 : kListTopY - 10);
        engine::Vec2 to(320, from.y + dy);
        return {drag(from, to, "scroll the list"), wait(0.5)};
    }

    // The level-up or evolution with the most damage a second for its coins, among those the purse
    // affords.
    std::vector<Move> strengthen(const Screen& screen) {
        std::optional<double> coins = screen.coins();
        const SeenNode* best = nullptr;
        double bestValue = 0;
        for (int id = 1; id <= 7; ++id) {
            const SeenNode* button = rowButton(screen, "strength-btn-" + std::to_string(id));
            if (!button || !button->enabled) continue;
            const int owner = screen.indexOf(*button);
            std::optional<double> price;
            for (const SeenNode& n : screen.nodes)
                if (n.name == "coinLabel" && n.text && std::abs(n.center.y - button->center.y) < 40 &&
                    std::abs(n.center.x - button->center.x) < 120)
                    price = readAmount(*n.text);
            if (!price || *price <= 0 || (coins && *price > *coins)) continue;
            // The row's current power, "12/TAP" or "3.4万/秒", beside its name.
            double power = 0;
            bool hero = false;
            for (const SeenNode& n : screen.nodes)
                if (n.name == "label" && n.text && std::abs(n.center.y - button->center.y + 8) < 20 &&
                    (endsWith(*n.text, "/TAP") || endsWith(*n.text, "/秒"))) {
                    power = readAmount(*n.text).value_or(0);
                    hero = endsWith(*n.text, "/TAP");
                }
            bool evolves = false;
            for (const SeenNode& n : screen.nodes)
                if (n.name == "evolution" && n.owner == owner) evolves = true;
            // An evolution at least doubles the power; a level-up says what it adds.
            double gain = power;
            if (!evolves) {
                auto up = labelText(screen, owner, "attackUpLabel");
                gain = up ? readAmount(*up).value_or(0) : 0;
            }
            const double weight = hero ? tapsPerSecond() * kMeanCritical : 1.0;
            const double value = gain * weight / *price;
            if (!best || value > bestValue) {
                best = button;
                bestValue = value;
            }
        }
        if (!best) return {};
        return reach(*best);
    }

    // Lasting items first (more coins, more criticals), then a skill recovery when most skills wait.
    std::vector<Move> shop(const Screen& screen) {
        const double dia =
            screen.dia().value_or(0) - (screen.stage().value_or(1) >= kReserveFromStage ? kDiaReserve : 0);
        for (int id : {5, 4, 3}) {
            const SeenNode* button = rowButton(screen, "shop-btn-" + std::to_string(id));
            if (!button || !button->enabled) continue;
            std::optional<double> price;
            for (const SeenNode& n : screen.nodes)
                if (n.name == "needDiaLabel" && n.text && std::abs(n.center.y - button->center.y - 25) < 10)
                    price = readAmount(std::string_view(*n.text).substr(std::string_view("×").size()));
            if (!price || *price > dia) continue;
            if (id == 3 && waitingSkills(screen) < 3) continue;
            std::vector<Move> moves = reach(*button, true);
            // One item a visit: what it did shows on the next.
            if (moves.front().kind == Move::Kind::Tap) page_ = 0;
            return moves;
        }
        return {};
    }

    int waitingSkills(const Screen& screen) const {
        int waiting = 0;
        for (const SeenNode* b : screen.buttons("onSkill"))
            for (const SeenNode* label : screen.labelsIn(screen.indexOf(*b)))
                if (label->text && label->text->find(" : ") != std::string::npos) ++waiting;
        return waiting;
    }

    // Every reward that is ready, and the share that the share quest asks for.
    std::vector<Move> quests(const Screen& screen) {
        for (int id = 1; id <= 12; ++id) {
            const SeenNode* button = rowButton(screen, "quest-btn-" + std::to_string(id));
            if (!button || !button->enabled) continue;
            if (questsTried_.count(id)) continue;
            if (button->touchable && button->center.y > kListBottomY && button->center.y < kListTopY)
                questsTried_.insert(id);
            return reach(*button, true);
        }
        questsTried_.clear();
        return {};
    }

    static constexpr int kCoinSkill = 6;
    static constexpr double kBossSeconds = 30;
    // Dia kept for ten more seconds against the last bosses.
    static constexpr double kDiaReserve = 5;
    static constexpr int kReserveFromStage = 40;

    double dps_ = 0;
    std::optional<double> bossHpAtStart_;
    double escapedAt_ = -1e9, dpsAtEscape_ = 0;
    double nextStrength_ = 0, nextQuests_ = 60, nextShop_ = 90;
    int page_ = 0, pageSteps_ = 0;
    bool asked_ = false;
    std::set<int> questsTried_;
};

// ---- the idler ----------------------------------------------------------------------------------

// Plays a few minutes as the sensible player, then leaves the game for hours; once the phone's
// clock is set back an hour while it is away.
class Idler : public Player {
public:
    using Player::Player;

    std::vector<Move> decide(const Screen& screen, const PlayClock& clock) override {
        if (screen.sceneName == "MainGame" && !screen.dialogOpen() &&
            clock.played - sessionStart_ > kSessionSeconds) {
            sessionStart_ = clock.played;
            ++sessions_;
            const double hours = 2 + static_cast<double>(sessions_ % 4) * 2;  // 2, 4, 6, 8 hours away
            Move leave{Move::Kind::Background, {}, {}, 0, "leave the game"};
            Move away{Move::Kind::Clock, {}, {}, hours * 3600, "away for hours"};
            if (sessions_ == 3) away = Move{Move::Kind::Clock, {}, {}, -3600, "the clock set back an hour"};
            Move back{Move::Kind::Foreground, {}, {}, 0, "come back"};
            return {leave, away, back, wait(1)};
        }
        return Player::decide(screen, clock);
    }

private:
    static constexpr double kSessionSeconds = 240;
    double sessionStart_ = 0;
    int sessions_ = 0;
};

}  // namespace

std::unique_ptr<AutoplayStrategy> AutoplayStrategy::create(const std::string& name, uint64_t seed) {
    if (name == "tapper") return std::make_unique<Tapper>(seed);
    if (name == "player") return std::make_unique<Player>(seed);
    if (name == "idler") return std::make_unique<Idler>(seed);
    return nullptr;
}

void AutoplayStrategy::note(const Screen& screen, const PlayClock& clock) {
    std::string onTop;
    for (const SeenNode* b : screen.dialogButtons()) onTop += b->callback + " ";
    if (onTop != dialogOnTop_) {
        dialogOnTop_ = onTop;
        if (!onTop.empty()) dialogSince_ = clock.played;
    }
    if (screen.sceneName != "MainGame") return;
    sawBattle_ = true;
    if (sawEnding_) backFromEnding_ = true;
}

Move AutoplayStrategy::tap(engine::Vec2 at, std::string what) {
    return Move{Move::Kind::Tap, at, at, 0, std::move(what)};
}

Move AutoplayStrategy::press(const SeenNode& node) {
    std::string what = "press " + (node.callback.empty() ? node.name : node.callback);
    if (node.tag != -1) what += " " + std::to_string(node.tag);
    return tap(node.center, std::move(what));
}

std::vector<Move> AutoplayStrategy::pressNow(const SeenNode& node) {
    return {press(node), wait(kReactionSeconds, "look again")};
}

Move AutoplayStrategy::wait(double seconds, std::string what) {
    return Move{Move::Kind::Wait, {}, {}, seconds, std::move(what)};
}

Move AutoplayStrategy::drag(engine::Vec2 from, engine::Vec2 to, std::string what) {
    return Move{Move::Kind::Drag, from, to, 0, std::move(what)};
}

std::vector<Move> AutoplayStrategy::tapField(double seconds) {
    std::vector<Move> moves;
    const double gap = 1.0 / tapsPerSecond_;
    // A finger never lands twice on the same pixel.
    std::uniform_real_distribution<float> jitter(-40, 40);
    for (double t = 0; t < seconds; t += gap) {
        moves.push_back(tap(kField + engine::Vec2(jitter(random_), jitter(random_)), "tap the field"));
        moves.push_back(wait(gap - kTapSeconds, "tap the field"));
    }
    return moves;
}

std::vector<Move> AutoplayStrategy::closeDialog(const Screen& screen) {
    // In the order a player reaches for them: skip the talk, close, go on, decline.
    for (const char* callback : {"onSkip", "onClose", "onNext", "onNo", "onCancel", "onEscape"}) {
        if (const SeenNode* b = dialogButton(screen, callback)) return pressNow(*b);
    }
    // A dialog still fading in: give it a moment.
    return {wait(0.5, "wait for the dialog")};
}

std::vector<Move> AutoplayStrategy::outsideBattle(const Screen& screen) {
    // The splash, the loading and the opening run by themselves; after the battle, the only other
    // scene is the ending, which a touch leaves once it has played.
    if (screen.sceneName == "splash" || screen.sceneName == "loading" || !sawBattle_)
        return {wait(1, "watch the opening")};
    sawEnding_ = true;
    return {tap(kScreenCentre, "touch the ending"), wait(2, "watch the ending")};
}
