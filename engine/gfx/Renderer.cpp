// The batching every back end shares: quads gather while they keep one texture and blend mode and
// go to the back end as one draw when either changes, a clip changes or the frame ends.
#include "engine/gfx/Renderer.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

// A frame left open is finished first, so its quads are drawn and its counts kept. The mapping and
// counters are set before onBeginFrame, so a back end can already use them there.
void Renderer::beginFrame(const Color4B& clear, const Rect& viewport, const Size& designSize) {
    if (inFrame_) endFrame();
    viewport_ = viewport;
    designSize_ = designSize;
    // A viewport 1280 wide over a design width of 640 gives 2; an empty design size gives 1
    // instead of dividing by zero.
    pixelScaleX_ = designSize.width > 0 ? viewport.size.width / designSize.width : 1;
    pixelScaleY_ = designSize.height > 0 ? viewport.size.height / designSize.height : 1;
    current_ = {};
    frameTextures_.clear();
    pending_.clear();
    pendingTexture_ = nullptr;
    clips_.clear();
    inFrame_ = true;
    onBeginFrame(clear);
}

void Renderer::endFrame() {
    if (!inFrame_) return;
    // Must come before the clips are dropped, so the last quads are still drawn under theirs.
    flush();
    if (!clips_.empty()) {
        // An unbalanced push would clip the next frame's first draws.
        log("Renderer: %zu clip(s) still pushed at the end of the frame", clips_.size());
        clips_.clear();
        onClip(std::nullopt);
    }
    onEndFrame();
    inFrame_ = false;
    // getFrameStats reads this copy, which stays unchanged while the next frame is counted.
    lastFrame_ = current_;
}

void Renderer::drawQuad(const Texture* texture, const Quad& quad, BlendMode blend) {
    // Only neighbouring quads are joined, which keeps the drawing order: textures A, A, B, A make
    // three batches but count as two textures.
    if (!pending_.empty() && (texture != pendingTexture_ || blend != pendingBlend_)) flush();
    if (pending_.empty()) {
        pendingTexture_ = texture;
        pendingBlend_ = blend;
        // Looking only at the start of a run is enough, since the texture cannot change within it.
        if (texture &&
            std::find(frameTextures_.begin(), frameTextures_.end(), texture) == frameTextures_.end()) {
            frameTextures_.push_back(texture);
            current_.textures = frameTextures_.size();
        }
    }
    pending_.insert(pending_.end(), quad, quad + 4);
    ++current_.quads;
}

void Renderer::drawSolidRect(const Rect& rect, const AffineTransform& transform, const Color4B& color) {
    Quad quad;
    // The order must match the corner order of Quad.
    const Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMinY()},
                             {rect.getMinX(), rect.getMaxY()},
                             {rect.getMaxX(), rect.getMaxY()}};
    for (int i = 0; i < 4; ++i) quad[i] = {transform.apply(corners[i]), color, {}};
    drawQuad(nullptr, quad);
}

void Renderer::pushClip(const Rect& designRect) {
    // Quads already gathered belong to the old clip, so they go out before it changes.
    flush();
    Rect clip = designRect;
    if (!clips_.empty()) {
        const Rect& outer = clips_.back();
        float x0 = std::max(clip.getMinX(), outer.getMinX()), y0 = std::max(clip.getMinY(), outer.getMinY());
        float x1 = std::min(clip.getMaxX(), outer.getMaxX()), y1 = std::min(clip.getMaxY(), outer.getMaxY());
        // Spans 0..100 and 80..150 leave 80..100. Clips that do not meet get size 0, not a
        // negative one.
        clip = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    clips_.push_back(clip);
    ++current_.clips;
    onClip(clip);
}

void Renderer::popClip() {
    if (clips_.empty()) {
        log("Renderer: popClip without a pushed clip");
        return;
    }
    flush();
    clips_.pop_back();
    // The outer clip was already intersected when pushed, so it is restored as it stands.
    onClip(clips_.empty() ? std::nullopt : std::optional<Rect>(clips_.back()));
}

std::optional<Rect> Renderer::currentClip() const {
    if (clips_.empty()) return std::nullopt;
    return clips_.back();
}

bool Renderer::saveScreenshot(const std::string& path) {
    auto image = readPixels();
    if (!image) {
        log("%s: this renderer has no pixels to save", path.c_str());
        return false;
    }
    return image->savePng(path);
}

// The batch refers to pending_ itself, so the vector is cleared only after onFlush returns. With
// nothing pending no batch is counted.
void Renderer::flush() {
    if (pending_.empty()) return;
    Batch batch{pendingTexture_, pendingBlend_, pending_};
    ++current_.batches;
    onFlush(batch);
    pending_.clear();
}

}  // namespace engine
