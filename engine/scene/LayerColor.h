// A layer filled with one colour: dialog backdrops and flashes.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    // The window's size, or the given one.
    static RefPtr<LayerColor> create(const Color4B& color);
    static RefPtr<LayerColor> create(const Color4B& color, float width, float height);
    explicit LayerColor(const Color4B& color);

    void draw(Renderer& renderer, const AffineTransform& transform) override;
};

}  // namespace engine
