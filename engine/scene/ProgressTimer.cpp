// The bar: the sprite's quad cut to the shown part, positions and texture coordinates alike, so
// trimmed and rotated frames shrink correctly.
#include "engine/scene/ProgressTimer.h"

#include <algorithm>

namespace engine {

namespace {
Vertex lerpQuad(const Quad& q, float u, float v) {
    // Bilinear over the quad: u from left to right, v from bottom to top.
    auto mix = [](Vec2 a, Vec2 b, float t) { return a + (b - a) * t; };
    Vec2 bottomP = mix(q[0].position, q[1].position, u), topP = mix(q[2].position, q[3].position, u);
    Vec2 bottomT = mix(q[0].uv, q[1].uv, u), topT = mix(q[2].uv, q[3].uv, u);
    return {mix(bottomP, topP, v), q[0].color, mix(bottomT, topT, v)};
}
}  // namespace

RefPtr<ProgressTimer> ProgressTimer::create(RefPtr<Sprite> sprite) {
    RefPtr<ProgressTimer> timer = makeRef<ProgressTimer>();
    timer->setSprite(std::move(sprite));
    return timer;
}

ProgressTimer::ProgressTimer() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

void ProgressTimer::setSprite(RefPtr<Sprite> sprite) {
    sprite_ = std::move(sprite);
    setContentSize(sprite_ ? sprite_->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.0f, 100.0f);
    if (percentage != percentage) percentage_ = 0;  // NaN
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
    midpoint_ = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
    barChangeRate_ = Vec2(std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f));
}

void ProgressTimer::getVisibleUnitRect(Vec2& min, Vec2& max) const {
    float alpha = percentage_ / 100.0f;
    // On a changing axis the shown length is alpha; on a fixed axis it stays 1.
    Vec2 half((1 - barChangeRate_.x + alpha * barChangeRate_.x) / 2,
              (1 - barChangeRate_.y + alpha * barChangeRate_.y) / 2);
    min = midpoint_ - half;
    max = midpoint_ + half;
    // Keep the shown part inside the picture by sliding it, so a bar grows from an edge midpoint.
    if (min.x < 0) max.x += -min.x, min.x = 0;
    if (max.x > 1) min.x -= max.x - 1, max.x = 1;
    if (min.y < 0) max.y += -min.y, min.y = 0;
    if (max.y > 1) min.y -= max.y - 1, max.y = 1;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!sprite_ || percentage_ <= 0) return;
    Quad full;
    if (!sprite_->getLocalQuad(full)) return;
    const Color3B& own = getDisplayedColor();
    const Color3B& tint = sprite_->getColor();
    Color4B color{static_cast<uint8_t>(own.r * tint.r / 255), static_cast<uint8_t>(own.g * tint.g / 255),
                  static_cast<uint8_t>(own.b * tint.b / 255),
                  static_cast<uint8_t>(getDisplayedOpacity() * sprite_->getOpacity() / 255)};
    if (color.a == 0) return;

    Vec2 min, max;
    getVisibleUnitRect(min, max);
    auto emit = [&](float u0, float v0, float u1, float v1) {
        if (u1 - u0 <= 0 || v1 - v0 <= 0) return;
        Quad quad = {lerpQuad(full, u0, v0), lerpQuad(full, u1, v0), lerpQuad(full, u0, v1),
                     lerpQuad(full, u1, v1)};
        for (Vertex& v : quad) {
            v.position = transform.apply(v.position);
            v.color = color;
        }
        renderer.drawQuad(sprite_->getTexture(), quad, sprite_->getBlendMode());
    };
    emit(min.x, min.y, max.x, max.y);
}

}  // namespace engine
