// Sprite frames: where the upright picture's corners fall in the texture, turned or not.
#include "engine/gfx/SpriteFrame.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture) {
    // The size must be read before the next line moves the texture away. A null texture gives a
    // frame of default size.
    Size size = texture ? texture->getContentSize() : Size();
    return create(std::move(texture), Rect(0, 0, size.width, size.height), false, Vec2(), size);
}

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture, const Rect& rect, bool rotated, Vec2 offset,
                                        Size originalSize) {
    RefPtr<SpriteFrame> frame = makeRef<SpriteFrame>();
    frame->texture_ = std::move(texture);
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    return frame;
}

Rect SpriteFrame::getTrimmedRectInContent() const {
    // The difference in size is split evenly to centre the rectangle, then the offset shifts it. A
    // 60x40 rectangle in a 100x80 picture with offset (5, -10) starts at x = 20 + 5 = 25 and y =
    // 20 - 10 = 10.
    return Rect((originalSize_.width - rect_.size.width) / 2 + offset_.x,
                (originalSize_.height - rect_.size.height) / 2 + offset_.y, rect_.size.width,
                rect_.size.height);
}

void SpriteFrame::getCornerUVs(Vec2 (&uv)[4]) const {
    float w = texture_ ? static_cast<float>(texture_->getPixelsWide()) : 1;
    float h = texture_ ? static_cast<float>(texture_->getPixelsHigh()) : 1;
    // Keeps the divisions below from dividing by zero.
    if (w <= 0) w = 1;
    if (h <= 0) h = 1;
    float left = rect_.origin.x / w, top = rect_.origin.y / h;
    if (!rotated_) {
        float right = (rect_.origin.x + rect_.size.width) / w,
              bottom = (rect_.origin.y + rect_.size.height) / h;
        // v grows downward in the texture, so the picture's bottom corners take the larger v.
        uv[0] = {left, bottom}, uv[1] = {right, bottom}, uv[2] = {left, top}, uv[3] = {right, top};
    } else {
        // Stored turned 90° clockwise: the picture's top edge runs down the region's right side.
        float right = (rect_.origin.x + rect_.size.height) / w,
              bottom = (rect_.origin.y + rect_.size.width) / h;
        // Width and height swap in the texture. A 64x32 picture at (0, 0) of a 128x128 texture
        // fills 32x64 there, so right = 0.25 and bottom = 0.5, and the bottom-left, bottom-right,
        // top-left and top-right corners get (0, 0), (0, 0.5), (0.25, 0) and (0.25, 0.5).
        uv[0] = {left, top}, uv[1] = {left, bottom}, uv[2] = {right, top}, uv[3] = {right, bottom};
    }
}

}  // namespace engine
