// Two frames' quads are matched in order: what both begin with and end with is drawn the same in the
// same order, and the middle is matched quad for quad, past what was put in or taken out. Every quad
// left unmatched damages its bounds. A pixel no damaged quad touches sees the same quads in the same
// order in both frames, so it keeps its colour.
#include "engine/gfx/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine {

PixelRect PixelRect::intersection(const PixelRect& other) const {
    return {std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1), std::min(y1, other.y1)};
}

PixelRect PixelRect::unionWith(const PixelRect& other) const {
    if (other.isEmpty()) return *this;
    if (isEmpty()) return other;
    return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1), std::max(y1, other.y1)};
}

bool DrawnQuad::sameAs(const DrawnQuad& other) const {
    // Bitwise: a corner that moved by any amount may cover other pixels.
    return textureId == other.textureId && blend == other.blend && clip == other.clip &&
           std::memcmp(corners, other.corners, sizeof(Quad)) == 0;
}

PixelRect DrawnQuad::bounds() const {
    float x0 = corners[0].position.x, x1 = x0, y0 = corners[0].position.y, y1 = y0;
    for (const Vertex& v : corners) {
        // A corner at infinity or not a number: assume the quad reaches its whole clip.
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y)) return clip;
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    // Far outside the output is the clip's business, not an int's.
    auto toInt = [](float f) { return static_cast<int>(std::clamp(f, -1.0e6f, 1.0e6f)); };
    PixelRect reach{toInt(std::floor(x0)) - 1, toInt(std::floor(y0)) - 1, toInt(std::ceil(x1)) + 1,
                    toInt(std::ceil(y1)) + 1};
    return reach.intersection(clip);
}

bool DrawnQuad::covers(const PixelRect& area) const {
    if (area.isEmpty() || !(clip.intersection(area) == area)) return false;
    // Bottom-left, bottom-right, top-left, top-right: an axis-aligned quad shares x down its sides
    // and y along its edges.
    const Vec2 &bl = corners[0].position, &br = corners[1].position, &tl = corners[2].position,
               &tr = corners[3].position;
    if (bl.x != tl.x || br.x != tr.x || bl.y != br.y || tl.y != tr.y) return false;
    const float left = std::min(bl.x, br.x), right = std::max(bl.x, br.x);
    const float top = std::min(bl.y, tl.y), bottom = std::max(bl.y, tl.y);
    return left <= static_cast<float>(area.x0) && right >= static_cast<float>(area.x1) &&
           top <= static_cast<float>(area.y0) && bottom >= static_cast<float>(area.y1);
}

bool DrawnQuad::isUniform() const {
    return std::all_of(corners + 1, corners + 4, [this](const Vertex& v) {
        return std::memcmp(&v.color, &corners[0].color, sizeof(Color4B)) == 0;
    });
}

void Damage::add(const PixelRect& r) {
    if (r.isEmpty()) return;
    // A drawing pass has a cost of its own: two rectangles this close are cheaper drawn as one.
    constexpr int64_t kPassCost = 64 * 64;
    PixelRect joined = r;
    for (size_t i = 0; i < rects_.size();) {
        PixelRect both = rects_[i].unionWith(joined);
        if (both.area() <= rects_[i].area() + joined.area() + kPassCost) {
            joined = both;
            rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;  // the larger rectangle may now reach others
        } else {
            ++i;
        }
    }
    rects_.push_back(joined);
    while (rects_.size() > kMostRects) {
        size_t a = 0, b = 1;
        int64_t least = INT64_MAX;
        for (size_t i = 0; i < rects_.size(); ++i) {
            for (size_t j = i + 1; j < rects_.size(); ++j) {
                int64_t extra = rects_[i].unionWith(rects_[j]).area() - rects_[i].area() - rects_[j].area();
                if (extra < least) least = extra, a = i, b = j;
            }
        }
        rects_[a] = rects_[a].unionWith(rects_[b]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(b));
    }
}

int64_t Damage::area() const {
    int64_t total = 0;
    for (const PixelRect& r : rects_) total += r.area();
    return total;
}

Damage damageBetween(const std::vector<DrawnQuad>& before, const std::vector<DrawnQuad>& after) {
    size_t head = 0;
    const size_t shorter = std::min(before.size(), after.size());
    while (head < shorter && before[head].sameAs(after[head])) ++head;
    size_t tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail].sameAs(after[after.size() - 1 - tail])) {
        ++tail;
    }
    const size_t beforeEnd = before.size() - tail, afterEnd = after.size() - tail;
    // The middle is matched in order: a quad the same as one a few places on in the other frame was
    // put in or taken out in between (a letter shown, a number gone), else the two are one quad that
    // changed. Every quad left unmatched damages its bounds.
    constexpr size_t kLookAhead = 32;
    Damage damage;
    size_t i = head, j = head;
    while (i < beforeEnd && j < afterEnd) {
        if (before[i].sameAs(after[j])) {
            ++i, ++j;
            continue;
        }
        size_t skip = 1;
        for (; skip <= kLookAhead; ++skip) {
            if (j + skip < afterEnd && before[i].sameAs(after[j + skip])) {
                for (size_t k = j; k < j + skip; ++k) damage.add(after[k].bounds());
                j += skip;
                break;
            }
            if (i + skip < beforeEnd && before[i + skip].sameAs(after[j])) {
                for (size_t k = i; k < i + skip; ++k) damage.add(before[k].bounds());
                i += skip;
                break;
            }
        }
        if (skip <= kLookAhead) continue;
        damage.add(before[i++].bounds());
        damage.add(after[j++].bounds());
    }
    for (; i < beforeEnd; ++i) damage.add(before[i].bounds());
    for (; j < afterEnd; ++j) damage.add(after[j].bounds());
    return damage;
}

std::vector<float> shadeUnderVeils(const std::vector<DrawnQuad>& quads, const PixelRect& view,
                                   const Color4B& clear) {
    std::vector<float> shade(quads.size(), 1.0f);
    if (clear.r != 0 || clear.g != 0 || clear.b != 0) return shade;
    // An additive quad saturates: darkened after, it is not what it is darkened before.
    const size_t firstAdditive =
        static_cast<size_t>(std::find_if(quads.begin(), quads.end(),
                                         [](const DrawnQuad& q) { return q.blend == BlendMode::Additive; }) -
                            quads.begin());
    float under = 1.0f;
    for (size_t i = quads.size(); i-- > 0;) {
        const DrawnQuad& q = quads[i];
        const Color4B& c = q.corners[0].color;
        const bool veil = i < firstAdditive && q.textureId == 0 && q.blend == BlendMode::Normal &&
                          q.clip == view && c.r == 0 && c.g == 0 && c.b == 0 && c.a < 255 && q.isUniform() &&
                          q.covers(view);
        if (veil) {
            shade[i] = 0;
            under *= 1.0f - static_cast<float>(c.a) / 255.0f;
        } else {
            shade[i] = under;
        }
    }
    return shade;
}

}  // namespace engine
