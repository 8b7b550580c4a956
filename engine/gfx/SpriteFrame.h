// A picture inside a texture: its rectangle, whether it is stored turned, and how the trimmed
// rectangle sits in the untrimmed picture. Sprites, letters and bars are drawn from frames.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/gfx/Texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // The whole texture.
    static RefPtr<SpriteFrame> create(RefPtr<Texture> texture);
    // rect: texture pixels, origin top-left; its size is the picture's upright size (a rotated frame
    // occupies rect.size.height × rect.size.width in the texture). offset: centre of the trimmed rect
    // relative to the centre of the original picture, y up. originalSize: the untrimmed size.
    static RefPtr<SpriteFrame> create(RefPtr<Texture> texture, const Rect& rect, bool rotated, Vec2 offset,
                                      Size originalSize);

    Texture* getTexture() const { return texture_.get(); }
    bool isRotated() const { return rotated_; }
    Size getOriginalSize() const { return originalSize_; }

    // The trimmed rectangle inside the original picture (content coordinates, y up).
    Rect getTrimmedRectInContent() const;
    // Normalised texture coordinates of the upright picture's corners, in quad order
    // (bottom-left, bottom-right, top-left, top-right).
    void getCornerUVs(Vec2 (&uv)[4]) const;

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
