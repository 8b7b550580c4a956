// Sprites: the frame's trimmed rectangle placed inside the untrimmed picture, flipped within the
// content size, tinted with the displayed colour and opacity.
#include "engine/scene/Sprite.h"

#include <set>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/TextureCache.h"

namespace engine {

namespace {
void reportMissingPicture(const std::string& name) {
    // The set lives as long as the program and is shared by all sprites, so a missing name asked
    // for every frame is logged only the first time.
    static std::set<std::string> reported;
    if (reported.insert(name).second) log("%s: no such picture file or atlas frame", name.c_str());
}
}  // namespace

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

RefPtr<Sprite> Sprite::create() {
    return makeRef<Sprite>();
}

RefPtr<Sprite> Sprite::create(const std::string& fileName) {
    RefPtr<Sprite> sprite = makeRef<Sprite>();
    // The result is ignored: if the name can't be resolved, the new sprite has no frame and zero
    // size, but the caller still gets an object.
    sprite->setTexture(fileName);
    return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(RefPtr<Texture> texture) {
    RefPtr<Sprite> sprite = makeRef<Sprite>();
    sprite->setTexture(std::move(texture));
    return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(RefPtr<Texture> texture, const Rect& rect) {
    RefPtr<Sprite> sprite = makeRef<Sprite>();
    sprite->setSpriteFrame(SpriteFrame::create(std::move(texture), rect, false, Vec2(), rect.size));
    return sprite;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(RefPtr<SpriteFrame> frame) {
    RefPtr<Sprite> sprite = makeRef<Sprite>();
    sprite->setSpriteFrame(std::move(frame));
    return sprite;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    RefPtr<Sprite> sprite = makeRef<Sprite>();
    sprite->setSpriteFrame(frameName);
    return sprite;
}

// The file is tried first, so it wins over an atlas frame of the same name. Both failing paths
// return before frame_ or the content size is touched, which keeps the current picture.
bool Sprite::setTexture(const std::string& fileName) {
    if (!FileUtils::getInstance()->fullPathForFilename(fileName).empty()) {
        if (Texture* texture = TextureCache::getInstance()->addImage(fileName)) {
            setTexture(RefPtr<Texture>(texture));
            return true;
        }
        return false;  // the file is there but is no picture; the cache said so
    }
    // Scene files name atlas pictures by their frame names; a frame stands in for a missing file.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->findSpriteFrame(fileName)) {
        setSpriteFrame(RefPtr<SpriteFrame>(frame));
        return true;
    }
    reportMissingPicture(fileName);
    return false;
}

void Sprite::setTexture(RefPtr<Texture> texture) {
    // Without a texture no frame is made, so getLocalQuad() returns false and draw() stops there.
    if (!texture) {
        frame_ = nullptr;
        setContentSize(Size());
        return;
    }
    setSpriteFrame(SpriteFrame::create(std::move(texture)));
}

Texture* Sprite::getTexture() const {
    return frame_ ? frame_->getTexture() : nullptr;
}

void Sprite::setSpriteFrame(RefPtr<SpriteFrame> frame) {
    frame_ = std::move(frame);
    // The size is that of the untrimmed picture, so frames trimmed differently keep the same
    // layout box.
    setContentSize(frame_ ? frame_->getOriginalSize() : Size());
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return false;
    setSpriteFrame(RefPtr<SpriteFrame>(frame));
    return true;
}

// Built afresh on each call, so changes of flip, colour or opacity need no invalidation. When it
// returns false, quad is left unwritten.
bool Sprite::getLocalQuad(Quad& quad) const {
    if (!frame_ || !frame_->getTexture()) return false;
    Rect r = frame_->getTrimmedRectInContent();
    float x0 = r.getMinX(), x1 = r.getMaxX(), y0 = r.getMinY(), y1 = r.getMaxY();
    const Size& size = getContentSize();
    // Mirrors about the middle of the content, not of the trimmed part: with width 100, edges 10
    // and 40 become 90 and 60. x0 then exceeds x1 while the UVs stay with their corners, and that
    // turns the picture round.
    if (flippedX_) x0 = size.width - x0, x1 = size.width - x1;
    if (flippedY_) y0 = size.height - y0, y1 = size.height - y1;
    Vec2 uv[4];
    frame_->getCornerUVs(uv);
    const Color3B& c = getDisplayedColor();
    Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
    // ProgressTimer's lerpQuad() relies on this corner order: bottom left, bottom right, top left,
    // top right.
    quad[0] = {{x0, y0}, color, uv[0]};
    quad[1] = {{x1, y0}, color, uv[1]};
    quad[2] = {{x0, y1}, color, uv[2]};
    quad[3] = {{x1, y1}, color, uv[3]};
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (getDisplayedOpacity() == 0) return;
    Quad quad;
    // Success also means frame_ is set, which the dereference below needs.
    if (!getLocalQuad(quad)) return;
    for (Vertex& v : quad) v.position = transform.apply(v.position);
    renderer.drawQuad(frame_->getTexture(), quad, blend_);
}

}  // namespace engine
