// The renderer with no output: counts quads, batches and textures. Tests and the headless driver.
#pragma once

#include "engine/gfx/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
public:
    explicit NullRenderer(Size outputSize = Size(640, 1136)) : outputSize_(outputSize) {}

    std::optional<Image> readPixels() override { return std::nullopt; }
    Size getOutputSize() const override { return outputSize_; }

    // Every batch of the last frames, in order (tests check what was drawn with which texture).
    struct BatchRecord {
        const Texture* texture;
        BlendMode blend;
        size_t quads;
        std::optional<Rect> clip;
    };
    const std::vector<BatchRecord>& getBatches() const { return batches_; }
    // Keep the batch records (off by default: the headless driver draws thousands of frames).
    void setRecording(bool recording) { recording_ = recording; }
    uint64_t getFrameCount() const { return frames_; }

protected:
    void onBeginFrame(const Color4B& clear) override;
    void onEndFrame() override { ++frames_; }
    void onFlush(Batch& batch) override;
    void onClip(const std::optional<Rect>& designRect) override { clip_ = designRect; }

private:
    Size outputSize_;
    bool recording_ = false;
    std::vector<BatchRecord> batches_;
    std::optional<Rect> clip_;
    uint64_t frames_ = 0;
};

}  // namespace engine
