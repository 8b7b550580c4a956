// The SDL2 back end. Vertices arrive in design points and leave as SDL_Vertex in output pixels;
// each batch is one SDL_RenderGeometry call with a shared index list (0-1-2, 2-1-3 per quad).
#include "engine/gfx/SdlRenderer.h"

#include <SDL.h>

#include <cmath>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/base/Memory.h"
#include "engine/gfx/Texture.h"

namespace engine {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord));

struct SdlRenderer::State {
    SDL_Renderer* renderer = nullptr;
};

namespace {

// A texture's GPU copy. It frees itself only while its renderer lives: destroying the renderer
// frees every texture it made, and a texture may outlive it.
class SdlTextureHandle : public TextureHandle {
public:
    SdlTextureHandle(std::weak_ptr<void> owner, SDL_Texture* texture)
        : owner_(std::move(owner)), texture_(texture) {}
    ~SdlTextureHandle() override {
        if (texture_ && !owner_.expired()) SDL_DestroyTexture(texture_);
    }
    bool belongsTo(const std::shared_ptr<void>& owner) const {
        return !owner_.owner_before(owner) && !owner.owner_before(owner_);
    }
    SDL_Texture* texture() const { return texture_; }

private:
    std::weak_ptr<void> owner_;
    SDL_Texture* texture_;
};

SDL_BlendMode sdlBlend(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer) {
        // A window still beats no window: SDL's software renderer draws the same quads, only slower.
        log("SdlRenderer: no accelerated renderer (%s); drawing in software", SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        log("SdlRenderer: cannot create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(window, renderer, false));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // A screenshot needs no display: SDL's offscreen driver gives GL through EGL.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log("SdlRenderer: cannot start SDL video (offscreen): %s", SDL_GetError());
            return nullptr;
        }
    }
    SDL_Window* window =
        SDL_CreateWindow("offscreen", 0, 0, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!window) {
        log("SdlRenderer: cannot create an offscreen window of %dx%d: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) {
        log("SdlRenderer: cannot create an offscreen GL renderer: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    auto result = std::unique_ptr<SdlRenderer>(new SdlRenderer(window, renderer, true));
    result->present_ = false;  // the frame stays in the back buffer for readPixels
    return result;
}

SdlRenderer::SdlRenderer(SDL_Window* window, SDL_Renderer* renderer, bool ownsWindow)
    : window_(window), renderer_(renderer), ownsWindow_(ownsWindow), state_(std::make_shared<State>()) {
    state_->renderer = renderer;
    Size out = getOutputSize();
    viewport_ = Rect(0, 0, out.width, out.height);
    designSize_ = out;
}

SdlRenderer::~SdlRenderer() {
    state_.reset();  // texture handles see the renderer gone and leave their textures to SDL
    SDL_DestroyRenderer(renderer_);
    if (ownsWindow_) SDL_DestroyWindow(window_);
}

Size SdlRenderer::getOutputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

std::string SdlRenderer::getBackendName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "";
    return info.name;
}

SDL_Texture* SdlRenderer::textureFor(const Texture& texture) {
    std::shared_ptr<void> owner = state_;
    if (auto* handle = dynamic_cast<SdlTextureHandle*>(texture.getHandle());
        handle && handle->belongsTo(owner)) {
        return handle->texture();
    }
    SDL_Texture* sdlTexture = nullptr;
    if (auto image = texture.loadPixels()) {
        sdlTexture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       image->width, image->height);
        if (!sdlTexture) {
            log("%s: cannot create a %dx%d texture: %s", texture.getPath().c_str(), image->width,
                image->height, SDL_GetError());
        } else {
            SDL_UpdateTexture(sdlTexture, nullptr, image->data, image->width * 4);
            SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(sdlTexture, SDL_ScaleModeLinear);
        }
    }
    uploaded_ = true;
    // A failed upload keeps an empty handle, so the file is not read again every frame.
    texture.setHandle(std::make_unique<SdlTextureHandle>(owner, sdlTexture));
    return sdlTexture;
}

void SdlRenderer::onBeginFrame(const Color4B& clear) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    onClip(std::nullopt);
}

void SdlRenderer::onEndFrame() {
    if (present_) SDL_RenderPresent(renderer_);
    // The decodes of this frame's uploads are freed; their memory goes back to the system.
    if (uploaded_) returnFreedMemory();
    uploaded_ = false;
}

void SdlRenderer::onClip(const std::optional<Rect>& designRect) {
    // Nothing outside the viewport shows, as on a device whose GL viewport is the design's.
    Size out = getOutputSize();
    float x0 = std::max(0.0f, viewport_.getMinX()), y0 = std::max(0.0f, viewport_.getMinY());
    float x1 = std::min(out.width, viewport_.getMaxX()), y1 = std::min(out.height, viewport_.getMaxY());
    if (designRect) {
        Vec2 topLeft = designToPixel({designRect->getMinX(), designRect->getMaxY()});
        Vec2 bottomRight = designToPixel({designRect->getMaxX(), designRect->getMinY()});
        x0 = std::max(x0, topLeft.x), y0 = std::max(y0, topLeft.y);
        x1 = std::min(x1, bottomRight.x), y1 = std::min(y1, bottomRight.y);
    }
    SDL_Rect clip{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), 0, 0};
    clip.w = static_cast<int>(std::lround(x1)) - clip.x;
    clip.h = static_cast<int>(std::lround(y1)) - clip.y;
    clipEmpty_ = clip.w <= 0 || clip.h <= 0;
    if (clipEmpty_) return;
    // The usual case, a viewport over the whole output, needs no scissor at all.
    bool whole = clip.x <= 0 && clip.y <= 0 && clip.x + clip.w >= static_cast<int>(out.width) &&
                 clip.y + clip.h >= static_cast<int>(out.height);
    SDL_RenderSetClipRect(renderer_, whole ? nullptr : &clip);
}

void SdlRenderer::onFlush(Batch& batch) {
    if (clipEmpty_) return;
    SDL_Texture* texture = nullptr;
    if (batch.texture) {
        texture = textureFor(*batch.texture);
        if (!texture) return;
        SDL_SetTextureBlendMode(texture, sdlBlend(batch.blend));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(batch.blend));
    }
    const float vx = viewport_.origin.x, vy = viewport_.origin.y + designSize_.height * pixelScaleY_;
    for (Vertex& v : batch.vertices) {
        v.position = {vx + v.position.x * pixelScaleX_, vy - v.position.y * pixelScaleY_};
    }
    size_t quads = batch.quadCount();
    if (indices_.size() < quads * 6) {
        size_t first = indices_.size() / 6;
        indices_.resize(quads * 6);
        for (size_t q = first; q < quads; ++q) {
            int base = static_cast<int>(q * 4);
            int* out = &indices_[q * 6];
            out[0] = base, out[1] = base + 1, out[2] = base + 2;
            out[3] = base + 2, out[4] = base + 1, out[5] = base + 3;
        }
    }
    SDL_RenderGeometry(renderer_, texture, reinterpret_cast<const SDL_Vertex*>(batch.vertices.data()),
                       static_cast<int>(batch.vertices.size()), indices_.data(), static_cast<int>(quads * 6));
}

std::optional<Image> SdlRenderer::readPixels() {
    if (present_) {
        // A presented back buffer is undefined: the window program captures with Screenshot.
        log("SdlRenderer: a window renderer cannot read back its presented frame");
        return std::nullopt;
    }
    Size out = getOutputSize();
    Image image;
    image.width = static_cast<int>(out.width);
    image.height = static_cast<int>(out.height);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(),
                             image.width * 4) != 0) {
        log("SdlRenderer: cannot read back the frame: %s", SDL_GetError());
        return std::nullopt;
    }
    return image;
}

}  // namespace engine
