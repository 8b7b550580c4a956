// The colour layer draws one solid rectangle over its content size.
#include "engine/scene/LayerColor.h"

#include "engine/gfx/Renderer.h"

namespace engine {

// Keeps the given colour as the node's own colour and opacity, so that draw fills the content
// rectangle with the displayed values and not with the colour passed at creation.
RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
    return makeRef<LayerColor>(color);
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    auto layer = makeRef<LayerColor>(color);
    layer->setContentSize({width, height});
    // A size of its own: it no longer grows with its parent.
    layer->follow_.fillsParent = false;
    return layer;
}

LayerColor::LayerColor(const Color4B& color) {
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform) {
    // A fully transparent layer has nothing to show, so the renderer is not called.
    if (displayedOpacity_ == 0) return;
    Color4B color{displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};
    renderer.drawSolidRect(Rect({0, 0}, contentSize_), transform, color);
}

}  // namespace engine
