// A bar that shows part of a sprite: gauges, timers and recovery bars.
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Type { Bar };

    static RefPtr<ProgressTimer> create(RefPtr<Sprite> sprite);
    ProgressTimer();

    void setSprite(RefPtr<Sprite> sprite);
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }

    // 0–100, clamped.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    // Where the bar grows from, in unit coordinates of the sprite: (0, y) grows rightwards from the
    // left edge, (1, y) leftwards, (0.5, y) outwards from the middle.
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return midpoint_; }
    // Which axes the percentage shrinks: (1, 0) horizontal, (0, 1) vertical; 0 keeps that axis full.
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return barChangeRate_; }

    // The shown part in unit coordinates of the sprite's picture: [min, max] on each axis.
    void getVisibleUnitRect(Vec2& min, Vec2& max) const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Bar;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
};

}  // namespace engine
