// The SDL2 back end. Vertices arrive in design points and leave as SDL_Vertex in output pixels;
// each batch is one SDL_RenderGeometry call with a shared index list (0-1-2, 2-1-3 per quad).
#include "engine/gfx/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/base/Memory.h"
#include "engine/gfx/Texture.h"

namespace engine {

// onFlush hands the batch's vertices to SDL through a reinterpret_cast, so Vertex must match
// SDL_Vertex in size and in the offset of each field. Reordering, adding or resizing a field of
// Vertex stops the build here instead of drawing wrong corners or colours.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord));

// Whom the texture handles belong to: a renderer gone, or retired by a device reset, leaves them a
// token that expired or was replaced.
struct SdlRenderer::State {};

namespace {

// A texture's GPU copy. It frees itself only while its renderer lives: destroying the renderer
// frees every texture it made, and a texture may outlive it.
class SdlTextureHandle : public TextureHandle {
public:
    SdlTextureHandle(std::weak_ptr<void> owner, SDL_Texture* texture, bool opaque)
        : owner_(std::move(owner)), texture_(texture), opaque_(opaque) {}
    ~SdlTextureHandle() override {
        if (texture_ && !owner_.expired()) SDL_DestroyTexture(texture_);
    }
    bool belongsTo(const std::shared_ptr<void>& owner) const {
        return !owner_.owner_before(owner) && !owner.owner_before(owner_);
    }
    SDL_Texture* texture() const { return texture_; }
    // Every texel fully opaque: drawn without blending, it gives the same pixels for less work.
    bool isOpaque() const { return opaque_; }

private:
    std::weak_ptr<void> owner_;
    SDL_Texture* texture_;
    bool opaque_;
};

bool allOpaque(const uint8_t* rgba, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i) {
        if (rgba[i * 4 + 3] != 255) return false;
    }
    return true;
}

bool allOpaque(const Vertex* first, const Vertex* last) {
    return std::all_of(first, last, [](const Vertex& v) { return v.color.a == 255; });
}

// A draw that hides what is under it, and so needs no blending: normal blend, opaque vertices and,
// if textured, a texture uploaded and found opaque.
bool drawsOpaque(const Texture* texture, BlendMode blend, const Vertex* first, const Vertex* last) {
    if (blend != BlendMode::Normal || !allOpaque(first, last)) return false;
    if (!texture) return true;
    auto* handle = dynamic_cast<SdlTextureHandle*>(texture->getHandle());
    return handle && handle->isOpaque();
}

// Anything but Additive falls back to ordinary alpha blending.
SDL_BlendMode sdlBlend(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// SDL says when render targets lost their pixels (a phone's GL context going): the kept frame then
// holds nothing, and the next frame is drawn whole. After a reset device every texture is gone too.
int SDLCALL onRenderReset(void* renderer, SDL_Event* event) {
    auto* self = static_cast<SdlRenderer*>(renderer);
    if (event->type == SDL_RENDER_DEVICE_RESET) self->uploadAgainNextFrame();
    if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET)
        self->redrawWholeNextFrame();
    return 0;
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
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(window, renderer, false, Redraw::Changes));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height, Redraw redraw) {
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
    auto result = std::unique_ptr<SdlRenderer>(new SdlRenderer(window, renderer, true, redraw));
    result->present_ = false;  // the frame stays in the back buffer for readPixels
    return result;
}

SdlRenderer::SdlRenderer(SDL_Window* window, SDL_Renderer* renderer, bool ownsWindow, Redraw redraw)
    : window_(window),
      renderer_(renderer),
      ownsWindow_(ownsWindow),
      redraw_(redraw),
      state_(std::make_shared<State>()) {
    SDL_AddEventWatch(onRenderReset, this);
    // SDL's offscreen driver draws into a pbuffer, where neither a present nor the end of a frame hands
    // anything on to GL: software GL then keeps binning frame after frame (tens of MiB) before it draws
    // any. A flush after each frame makes it draw, as a real window's swap does.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string_view(driver) == "offscreen" && getBackendName().rfind("opengl", 0) == 0)
        flushGl_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
    Size out = getOutputSize();
    viewport_ = Rect(0, 0, out.width, out.height);
    designSize_ = out;
}

SdlRenderer::~SdlRenderer() {
    SDL_DelEventWatch(onRenderReset, this);
    if (kept_) SDL_DestroyTexture(kept_);
    state_.reset();  // texture handles see the renderer gone and leave their textures to SDL
    retired_.clear();
    SDL_DestroyRenderer(renderer_);
    if (ownsWindow_) SDL_DestroyWindow(window_);
}

Size SdlRenderer::getOutputSize() const {
    int w = 0, h = 0;
    // This asks for pixels rather than window units; on a high-DPI display the output can be
    // larger than the window's nominal size.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

std::string SdlRenderer::getBackendName() const {
    SDL_RendererInfo info{};
    // A failed query or a missing name gives an empty string, because a std::string must not be
    // built from a null pointer.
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
    bool opaque = false;
    if (auto image = texture.loadPixels()) {
        opaque = allOpaque(image->data, static_cast<size_t>(image->width) * image->height);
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
    texture.setHandle(std::make_unique<SdlTextureHandle>(owner, sdlTexture, opaque));
    return sdlTexture;
}

void SdlRenderer::forgetTextures() {
    // The handles made so far stay tied to a retired owner, so each frees its dead texture when it
    // goes; every texture drawn from now on is uploaded again from its file or image.
    log("SdlRenderer: the device was reset; every picture is uploaded again as it is next drawn");
    retired_.push_back(std::move(state_));
    state_ = std::make_shared<State>();
    if (kept_) SDL_DestroyTexture(kept_);
    kept_ = nullptr;
}

void SdlRenderer::onBeginFrame(const Color4B& clear) {
    if (texturesLost_.exchange(false)) forgetTextures();
    Size out = getOutputSize();
    output_ = {0, 0, static_cast<int>(out.width), static_cast<int>(out.height)};
    clear_ = clear;
    drawn_.clear();
    drawnTextures_.clear();
    if (redraw_ == Redraw::Whole) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(renderer_);
    }
    onClip(std::nullopt);
    view_ = clip_;
}

void SdlRenderer::onEndFrame() {
    if (redraw_ == Redraw::Changes && keepFrame()) {
        // A new kept frame or clear colour changes every pixel; the quads tell the rest.
        Damage damage;
        if (keptFresh_.exchange(false) || !(clear_ == lastClear_))
            damage.add(output_);
        else
            damage = damageBetween(lastDrawn_, drawn_);
        if (!damage.isEmpty()) redraw(damage);
        lastDamage_ = damage;
        lastClear_ = clear_;
        lastDrawn_.swap(drawn_);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, kept_, nullptr, nullptr);
    } else {
        lastDamage_ = Damage();
        lastDamage_.add(output_);
    }
    if (present_) SDL_RenderPresent(renderer_);
    if (flushGl_) {
        SDL_RenderFlush(renderer_);
        flushGl_();
    }
    // The decodes of this frame's uploads are freed; their memory goes back to the system.
    if (uploaded_) returnFreedMemory();
    uploaded_ = false;
}

bool SdlRenderer::keepFrame() {
    if (kept_ && keptSize_ == output_) return true;
    if (kept_) SDL_DestroyTexture(kept_);
    kept_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, output_.x1,
                              output_.y1);
    if (!kept_) {
        log("SdlRenderer: cannot keep the frame (%s); every frame is drawn whole", SDL_GetError());
        redraw_ = Redraw::Whole;
        return false;
    }
    SDL_SetTextureScaleMode(kept_, SDL_ScaleModeNearest);
    keptSize_ = output_;
    keptFresh_ = true;
    return true;
}

void SdlRenderer::redraw(const Damage& damage) {
    const std::vector<float> shade = shadeUnderVeils(drawn_, view_, clear_);
    auto isOpaque = [this](size_t i) {
        return drawsOpaque(drawnTextures_[i], drawn_[i].blend, drawn_[i].corners, drawn_[i].corners + 4);
    };
    SDL_SetRenderTarget(renderer_, kept_);
    for (const PixelRect& area : damage.getRects()) {
        SDL_Rect rect{area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0};
        SDL_RenderSetClipRect(renderer_, &rect);
        // What an opaque quad covers whole is drawn from that quad on; else from the clear colour.
        size_t first = lastCovering(drawn_, area, isOpaque);
        if (first == drawn_.size()) {
            first = 0;
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
            SDL_RenderFillRect(renderer_, &rect);
        }
        // Runs of quads that share a texture, blend and clip go as one draw, without the quads that
        // cannot touch the area.
        while (first < drawn_.size()) {
            const DrawnQuad& head = drawn_[first];
            size_t end = first + 1;
            while (end < drawn_.size() && drawn_[end].textureId == head.textureId &&
                   drawn_[end].blend == head.blend && drawn_[end].clip == head.clip) {
                ++end;
            }
            PixelRect clip = head.clip.intersection(area);
            redrawVertices_.clear();
            for (size_t i = first; !clip.isEmpty() && i < end; ++i) {
                if (shade[i] == 0 || drawn_[i].bounds().intersection(area).isEmpty()) continue;
                redrawVertices_.insert(redrawVertices_.end(), drawn_[i].corners, drawn_[i].corners + 4);
                if (shade[i] == 1) continue;
                for (auto v = redrawVertices_.end() - 4; v != redrawVertices_.end(); ++v) {
                    for (uint8_t* channel : {&v->color.r, &v->color.g, &v->color.b})
                        *channel = static_cast<uint8_t>(std::lround(*channel * shade[i]));
                }
            }
            if (!redrawVertices_.empty()) draw(drawnTextures_[first], head.blend, clip, redrawVertices_);
            first = end;
        }
    }
    SDL_SetRenderTarget(renderer_, nullptr);
}

void SdlRenderer::onClip(const std::optional<Rect>& designRect) {
    // Nothing outside the viewport shows, as on a device whose GL viewport is the design's.
    float x0 = std::max(0.0f, viewport_.getMinX()), y0 = std::max(0.0f, viewport_.getMinY());
    float x1 = std::min(static_cast<float>(output_.x1), viewport_.getMaxX());
    float y1 = std::min(static_cast<float>(output_.y1), viewport_.getMaxY());
    if (designRect) {
        Vec2 topLeft = designToPixel({designRect->getMinX(), designRect->getMaxY()});
        Vec2 bottomRight = designToPixel({designRect->getMaxX(), designRect->getMinY()});
        x0 = std::max(x0, topLeft.x), y0 = std::max(y0, topLeft.y);
        x1 = std::min(x1, bottomRight.x), y1 = std::min(y1, bottomRight.y);
    }
    clip_ = {static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
             static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1))};
}

void SdlRenderer::onFlush(Batch& batch) {
    if (clip_.isEmpty()) return;
    const float vx = viewport_.origin.x, vy = viewport_.origin.y + designSize_.height * pixelScaleY_;
    for (Vertex& v : batch.vertices) {
        v.position = {vx + v.position.x * pixelScaleX_, vy - v.position.y * pixelScaleY_};
    }
    if (redraw_ == Redraw::Whole) {
        draw(batch.texture, batch.blend, clip_, batch.vertices);
        return;
    }
    DrawnQuad quad{batch.texture ? batch.texture->getId() : 0, batch.blend, clip_, {}};
    for (size_t first = 0; first < batch.vertices.size(); first += 4) {
        std::copy_n(&batch.vertices[first], 4, quad.corners);
        drawn_.push_back(quad);
        drawnTextures_.push_back(batch.texture);
    }
}

void SdlRenderer::draw(const Texture* texture, BlendMode blend, const PixelRect& clip,
                       std::vector<Vertex>& vertices) {
    SDL_Texture* sdlTexture = texture ? textureFor(*texture) : nullptr;
    if (texture && !sdlTexture) return;
    const SDL_BlendMode mode = drawsOpaque(texture, blend, vertices.data(), vertices.data() + vertices.size())
                                   ? SDL_BLENDMODE_NONE
                                   : sdlBlend(blend);
    if (sdlTexture)
        SDL_SetTextureBlendMode(sdlTexture, mode);
    else
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    // The usual case, a clip over the whole output, needs no scissor at all.
    SDL_Rect scissor{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
    SDL_RenderSetClipRect(renderer_, clip == output_ ? nullptr : &scissor);
    size_t quads = vertices.size() / 4;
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
    SDL_RenderGeometry(renderer_, sdlTexture, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                       static_cast<int>(vertices.size()), indices_.data(), static_cast<int>(quads * 6));
}

std::optional<Image> SdlRenderer::readPixels() {
    if (present_ && !kept_) {
        // A presented back buffer is undefined: the window program captures with Screenshot.
        log("SdlRenderer: a window renderer cannot read back its presented frame");
        return std::nullopt;
    }
    Size out = getOutputSize();
    Image image;
    image.width = static_cast<int>(out.width);
    image.height = static_cast<int>(out.height);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    SDL_SetRenderTarget(renderer_, kept_);  // the kept frame, or the back buffer
    SDL_RenderSetClipRect(renderer_, nullptr);
    int read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(),
                                    image.width * 4);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (read != 0) {
        log("SdlRenderer: cannot read back the frame: %s", SDL_GetError());
        return std::nullopt;
    }
    return image;
}

}  // namespace engine
