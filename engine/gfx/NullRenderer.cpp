// The null back end: keeps count of what a frame would have drawn, draws nothing.
#include "engine/gfx/NullRenderer.h"

namespace engine {

void NullRenderer::onBeginFrame(const Color4B&) {
    if (recording_) batches_.clear();
}

void NullRenderer::onFlush(Batch& batch) {
    if (recording_) batches_.push_back({batch.texture, batch.blend, batch.quadCount(), clip_});
}

}  // namespace engine
