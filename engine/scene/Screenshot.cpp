// Offscreen screenshots: the scene is drawn again into a GL back buffer of the shot's size, read
// back and written as PNG; the Director's own renderer (null, headless) is left alone.
#include "engine/scene/Screenshot.h"

#include "engine/base/Log.h"
#include "engine/gfx/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

Screenshot::Screenshot(int width, int height) : width_(width), height_(height) {}

Screenshot::~Screenshot() = default;

SdlRenderer* Screenshot::renderer() {
    if (!renderer_ && !failed_) {
        renderer_ = SdlRenderer::createOffscreen(width_, height_);
        if (!renderer_) {
            failed_ = true;
            log("Screenshot: no offscreen renderer; screenshots are skipped");
        }
    }
    return renderer_.get();
}

bool Screenshot::saveRunningScene(const std::string& pngPath) {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!scene) {
        log("%s: no running scene to capture", pngPath.c_str());
        return false;
    }
    SdlRenderer* out = renderer();
    if (!out) return false;
    // The Director's viewport is in its frame's pixels; the shot may be another size.
    Size frame = director->getFrameSize();
    Rect viewport = director->getViewportRect();
    float sx = frame.width > 0 ? width_ / frame.width : 1, sy = frame.height > 0 ? height_ / frame.height : 1;
    Rect shot(viewport.origin.x * sx, viewport.origin.y * sy, viewport.size.width * sx,
              viewport.size.height * sy);
    RefPtr<Scene> keep(scene);
    drawFrame(*out, *scene, Color4B{0, 0, 0, 255}, shot, director->getWinSize());
    return out->saveScreenshot(pngPath);
}

bool Screenshot::saveNode(Node& root, const Size& designSize, const std::string& pngPath) {
    SdlRenderer* out = renderer();
    if (!out) return false;
    RefPtr<Node> keep(&root);
    drawFrame(*out, root, Color4B{0, 0, 0, 255},
              Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_)), designSize);
    return out->saveScreenshot(pngPath);
}

}  // namespace engine
