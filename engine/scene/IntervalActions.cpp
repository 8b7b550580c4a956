// Interval actions: each leaf sets its property from its progress; the composites pass time on
// to their parts and hand back what is left.
#include "engine/scene/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
float lerp(float a, float b, float t) {
    // t isn't limited to 0…1: an overshooting ease goes past b. From 10 to 20, t = 1.1 gives 21.
    return a + (b - a) * t;
}

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    // Rounded to the nearest step, then limited, since converting an out-of-range float to a byte
    // is undefined. From 0 to 255, t = 1.1 gives 281, which becomes 255.
    float v = std::round(lerp(a, b, t));
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

std::vector<RefPtr<FiniteTimeAction>> withoutNulls(std::vector<RefPtr<FiniteTimeAction>> actions) {
    // Lets callers pass the null result of a failed create(). The loops in Sequence and Spawn use
    // their parts unchecked because of this.
    std::erase(actions, nullptr);
    return actions;
}

std::vector<RefPtr<FiniteTimeAction>> cloneAll(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    copies.reserve(actions.size());
    // Each part is cloned rather than shared, because a part carries its own progress and target.
    for (auto& action : actions) copies.push_back(refCast<FiniteTimeAction>(action->clone()));
    return copies;
}
}  // namespace

// ---- moves ----------------------------------------------------------------------------------

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 offset) {
    return RefPtr<MoveBy>(new MoveBy(duration, offset));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The two must start out equal, or the first update would take the difference for an outside
    // move.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever else moved the node since the last step moves the path along with it.
    Vec2 current = target_->getPosition();
    // With offset 100, the node stands at 50 halfway. If something shifts it to 60, start_ moves
    // from 0 to 10 and the path ends at 110. Two MoveBy on one node add up in the same way.
    start_ = start_ + (current - previous_);
    Vec2 next = start_ + offset_ * t;
    target_->setPosition(next);
    previous_ = next;
}

RefPtr<Action> MoveBy::clone() const {
    // Only the settings are passed on, not start_ or previous_, so the clone takes its start from
    // whatever node it is run on.
    return create(static_cast<float>(duration_), offset_);
}

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position) {
    return RefPtr<MoveTo>(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read when the action starts, not when it is created, so in a sequence it begins where the
    // previous part left the node.
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    // Computed from the fixed start each time, so a move made by others in between is overwritten,
    // unlike in MoveBy.
    if (target_) target_->setPosition(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t));
}

RefPtr<Action> MoveTo::clone() const {
    return create(static_cast<float>(duration_), end_);
}

// ---- scales ---------------------------------------------------------------------------------

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return RefPtr<ScaleTo>(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

RefPtr<Action> ScaleTo::clone() const {
    return create(static_cast<float>(duration_), endX_, endY_);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factorX, float factorY) {
    return RefPtr<ScaleBy>(new ScaleBy(duration, factorX, factorY));
}

void ScaleBy::startWithTarget(Node* target) {
    // Must come first, as it fills in the start values the end is computed from.
    ScaleTo::startWithTarget(target);
    // Worked out anew at each start, so repeats compound: a factor of 2 takes a scale of 1 to 2,
    // then to 4.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

RefPtr<Action> ScaleBy::clone() const {
    // Passes the factors, not endX_ and endY_, which belong to the node this action last ran on.
    return create(static_cast<float>(duration_), factorX_, factorY_);
}

// ---- rotations ------------------------------------------------------------------------------

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
    return RefPtr<RotateTo>(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Drops whole turns but keeps the sign, so the start lies between −360 and 360.
    start_ = std::fmod(target->getRotation(), 360.0f);
    turn_ = std::fmod(end_ - start_, 360.0f);
    // Picks the shorter way round. From 350 to 10 the difference is −340, which becomes a turn of
    // 20, and the node ends at 370, the same direction as 10. A difference of exactly 180 keeps
    // its sign.
    if (turn_ > 180) turn_ -= 360;
    if (turn_ < -180) turn_ += 360;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + turn_ * t);
}

RefPtr<Action> RotateTo::clone() const {
    return create(static_cast<float>(duration_), end_);
}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
    return RefPtr<RotateBy>(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Whole turns are kept here, so a turn of 720 spins the node twice.
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + turn_ * t);
}

RefPtr<Action> RotateBy::clone() const {
    return create(static_cast<float>(duration_), turn_);
}

// ---- colour ---------------------------------------------------------------------------------

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return RefPtr<FadeTo>(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

RefPtr<Action> FadeTo::clone() const {
    return create(static_cast<float>(duration_), end_);
}

RefPtr<FadeIn> FadeIn::create(float duration) {
    return RefPtr<FadeIn>(new FadeIn(duration));
}

RefPtr<Action> FadeIn::clone() const {
    return create(static_cast<float>(duration_));
}

RefPtr<FadeOut> FadeOut::create(float duration) {
    return RefPtr<FadeOut>(new FadeOut(duration));
}

RefPtr<Action> FadeOut::clone() const {
    return create(static_cast<float>(duration_));
}

RefPtr<TintTo> TintTo::create(float duration, Color3B color) {
    return RefPtr<TintTo>(new TintTo(duration, color));
}

RefPtr<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B{r, g, b});
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    // Each channel is rounded and limited by itself.
    target_->setColor(
        {lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)});
}

RefPtr<Action> TintTo::clone() const {
    return create(static_cast<float>(duration_), end_);
}

RefPtr<DelayTime> DelayTime::create(float duration) {
    return RefPtr<DelayTime>(new DelayTime(duration));
}

RefPtr<Action> DelayTime::clone() const {
    return create(static_cast<float>(duration_));
}

// ---- sequence -------------------------------------------------------------------------------

namespace {
double totalDuration(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    double total = 0;
    for (auto& action : actions) total += action->getDuration();
    return total;
}

double longestDuration(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    double longest = 0;
    for (auto& action : actions) longest = std::max(longest, action->getDuration());
    return longest;
}
}  // namespace

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions)
    : ActionInterval(totalDuration(actions)), actions_(std::move(actions)) {}

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    // Nulls go before the constructor runs, because it adds up the durations without checking. An
    // empty list gives a sequence that is done at its first step.
    return RefPtr<Sequence>(new Sequence(withoutNulls(std::move(actions))));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No part is started yet. step() starts each one when its turn comes, so that it reads the
    // node as the part before it left it.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // At most one part is running at any time, so it is the only one to stop.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// Spends delta on the parts in turn and leaves in it what they did not use. With parts of 0.2 and
// 0.5 and a delta of 0.3, the first uses 0.2 and the second goes on with 0.1 in the same call.
void Sequence::step(double& delta) {
    if (done_ || !target_) return;
    double before = delta;
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_].get();
        if (!currentStarted_) {
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        action->step(delta);
        // A callback stopped this sequence (its node was cleaned up): nothing more may run.
        if (!target_) return;
        // An unfinished part ends the step. It stays current and started, so the next step
        // continues it without a new start.
        if (!action->isDone()) break;
        // Stopped before moving on, so that stop() later finds no part of the past still running.
        action->stop();
        currentStarted_ = false;
        ++current_;
    }
    // Counts only the time really used, and the limit keeps rounding from pushing it past the
    // duration.
    elapsed_ = std::min(duration_, elapsed_ + (before - delta));
    if (current_ == actions_.size()) done_ = true;
}

void Sequence::update(float t) {
    // Turns progress into a time step, for when an ease drives this action. With duration 2 and
    // 0.5 elapsed, t = 0.75 asks for 1.0 more. At the end a spare second is added, so that
    // rounding cannot leave the last part unfinished.
    double goal = t >= 1 ? duration_ + 1 : t * duration_;
    double delta = goal - elapsed_;
    // Time cannot be run backwards, so when a curve falls back the parts simply wait until it
    // passes the old point again.
    if (delta >= 0) step(delta);
}

RefPtr<Action> Sequence::clone() const {
    // Goes straight to the constructor, as the nulls were removed when this one was created.
    return RefPtr<Sequence>(new Sequence(cloneAll(actions_)));
}

// ---- spawn ----------------------------------------------------------------------------------

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions)
    : ActionInterval(longestDuration(actions)), actions_(std::move(actions)) {}

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    return RefPtr<Spawn>(new Spawn(withoutNulls(std::move(actions))));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // All parts start together, so each reads the node before any of them has changed it.
    for (auto& action : actions_) action->startWithTarget(target);
}

void Spawn::stop() {
    for (auto& action : actions_) {
        if (action->getTarget()) action->stop();
    }
    ActionInterval::stop();
}

void Spawn::step(double& delta) {
    if (done_ || !target_) return;
    double used = 0;
    bool allDone = true;
    for (auto& action : actions_) {
        if (!action->getTarget()) continue;  // finished and stopped earlier
        // The parts run side by side, so each gets the full step rather than what the previous one
        // left.
        double left = delta;
        action->step(left);
        // A callback in this part may have stopped the whole spawn, and the remaining parts must
        // not run after that.
        if (!target_) return;
        // The longest use counts. With 0.2 and 0.3 left to run and a delta of 0.5, used is 0.3 and
        // 0.2 is handed back.
        used = std::max(used, delta - left);
        if (action->isDone()) {
            // Stopping clears the target, which is how the check at the top of the loop knows to
            // pass over the part from then on.
            action->stop();
        } else {
            allDone = false;
        }
    }
    elapsed_ = std::min(duration_, elapsed_ + used);
    if (allDone) {
        done_ = true;
        delta = std::max(0.0, delta - used);
    } else {
        // A part still running takes the whole step, so nothing is left for an action that
        // follows.
        delta = 0;
    }
}

void Spawn::update(float t) {
    // The same conversion as in Sequence::update(), with the spare second at the end.
    double goal = t >= 1 ? duration_ + 1 : t * duration_;
    double delta = goal - elapsed_;
    if (delta >= 0) step(delta);
}

RefPtr<Action> Spawn::clone() const {
    return RefPtr<Spawn>(new Spawn(cloneAll(actions_)));
}

// ---- repeats --------------------------------------------------------------------------------

Repeat::Repeat(RefPtr<FiniteTimeAction> action, unsigned times)
    : ActionInterval(action ? action->getDuration() * times : 0),
      inner_(std::move(action)),
      times_(inner_ ? times : 0) {}

RefPtr<Repeat> Repeat::create(RefPtr<FiniteTimeAction> action, unsigned times) {
    // A null action is accepted: the constructor then sets the times to 0, and the action is done
    // at its first step.
    return RefPtr<Repeat>(new Repeat(std::move(action), times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    // With no rounds to run, inner_ may be null and must not be touched.
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (inner_ && inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void Repeat::step(double& delta) {
    if (done_ || !target_) return;
    double before = delta;
    // Time left over from one round goes into the next. With rounds of 0.2 and a delta of 0.5, two
    // rounds finish and the third gets 0.1.
    while (count_ < times_) {
        inner_->step(delta);
        if (!target_) return;
        if (!inner_->isDone()) break;
        inner_->stop();
        // Restarted only if another round follows, so after the last one inner_ stays stopped and
        // stop() leaves it alone.
        if (++count_ < times_) inner_->startWithTarget(target_);
    }
    elapsed_ = std::min(duration_, elapsed_ + (before - delta));
    if (count_ >= times_) done_ = true;
}

void Repeat::update(float t) {
    double goal = t >= 1 ? duration_ + 1 : t * duration_;
    double delta = goal - elapsed_;
    if (delta >= 0) step(delta);
}

RefPtr<Action> Repeat::clone() const {
    // A null inner action is passed on as null, which gives another repeat that does nothing.
    return create(inner_ ? refCast<FiniteTimeAction>(inner_->clone()) : nullptr, times_);
}

RefPtr<RepeatForever> RepeatForever::create(RefPtr<FiniteTimeAction> action) {
    // The other methods use inner_ unchecked and rely on this refusal.
    if (!action) return nullptr;
    return RefPtr<RepeatForever>(new RepeatForever(std::move(action)));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(double& delta) {
    if (!target_) return;
    for (;;) {
        inner_->step(delta);
        // The target is checked first, since a callback in the inner action may have stopped this
        // one, and then nothing may be restarted.
        if (!target_ || !inner_->isDone()) return;
        inner_->stop();
        // Restarted before the check below can return, so the next frame always finds the inner
        // action ready to step.
        inner_->startWithTarget(target_);
        // A round of no length would spin for ever within one frame.
        if (inner_->getDuration() <= kTimeEpsilon || delta <= 0) {
            delta = 0;
            return;
        }
    }
}

RefPtr<Action> RepeatForever::clone() const {
    return create(refCast<FiniteTimeAction>(inner_->clone()));
}

}  // namespace engine
