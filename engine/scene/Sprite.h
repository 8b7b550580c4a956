// A node that shows one picture: a whole texture or a frame of an atlas, tinted, faded and flipped.
#pragma once

#include <string>

#include "engine/gfx/Renderer.h"
#include "engine/gfx/SpriteFrame.h"
#include "engine/gfx/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
public:
    // An empty sprite (draws nothing until it gets a texture or a frame).
    static RefPtr<Sprite> create();
    // A picture file found through the search paths; when there is no such file, the frame of that
    // name in a loaded atlas. When neither exists: one log line and an empty sprite, never nullptr.
    static RefPtr<Sprite> create(const std::string& fileName);
    static RefPtr<Sprite> createWithTexture(RefPtr<Texture> texture);
    // rect: texture pixels, origin top-left.
    static RefPtr<Sprite> createWithTexture(RefPtr<Texture> texture, const Rect& rect);
    static RefPtr<Sprite> createWithSpriteFrame(RefPtr<SpriteFrame> frame);
    // A frame of a loaded atlas; an empty sprite (and a log line) when there is none.
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);

    Sprite();

    // The whole picture of a file, or the atlas frame of that name as create() finds it.
    // Returns false (and keeps the current picture) when neither exists.
    bool setTexture(const std::string& fileName);
    // The whole texture; nullptr empties the sprite.
    void setTexture(RefPtr<Texture> texture);
    Texture* getTexture() const;

    void setSpriteFrame(RefPtr<SpriteFrame> frame);
    // false (and the picture kept) when no loaded atlas has the frame.
    bool setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_.get() == frame; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }

    void setBlendMode(BlendMode blend) { blend_ = blend; }
    BlendMode getBlendMode() const { return blend_; }

    // The picture's corners in content coordinates with their texture coordinates and colour
    // (quad order), before the node's transform. False when there is nothing to draw.
    bool getLocalQuad(Quad& quad) const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

private:
    RefPtr<SpriteFrame> frame_;
    bool flippedX_ = false, flippedY_ = false;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
