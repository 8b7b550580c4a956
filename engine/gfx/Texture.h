// A picture the renderer can draw: its size is known at once, its pixels are decoded only when a
// back end that shows pixels first draws it (headless runs never decode).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/gfx/Image.h"

namespace engine {

// What a back end keeps for a texture (an SDL_Texture, say); released with the texture.
class TextureHandle {
public:
    virtual ~TextureHandle() = default;
};

class Texture : public Ref {
public:
    // Reads the file's header only. nullptr (and a log line naming the file) when it is no picture.
    static RefPtr<Texture> createWithFile(const std::string& fullPath);
    // A texture of pixels made in memory (tests, generated pictures).
    static RefPtr<Texture> createWithImage(Image image, const std::string& name = "<memory>");

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    const std::string& getPath() const { return path_; }
    // Unique for the process's lifetime, never reused (back ends key their caches by it).
    uint64_t getId() const { return id_; }

    // The pixels: decoded from the file each call (the back end uploads and drops them), or a view
    // of the in-memory image. A decode failure logs once, naming the file.
    std::optional<DecodedPixels> loadPixels() const;

    TextureHandle* getHandle() const { return handle_.get(); }
    // Also notes the upload context current at the time (the census names it).
    void setHandle(std::unique_ptr<TextureHandle> handle) const;

    // What is being drawn now (the Director names its running scene), for the census.
    static void setUploadContext(std::string context);
    // The upload context when the pixels were first uploaded; empty while never uploaded.
    const std::string& getUploadedDuring() const { return uploadedDuring_; }
    // Bytes the decoded pixels take: what the GPU copy (or a software GL's copy in our memory) holds.
    size_t getDecodedBytes() const { return static_cast<size_t>(width_) * height_ * 4; }

private:
    Texture();

    std::string path_;
    int width_ = 0, height_ = 0;
    uint64_t id_;
    std::optional<Image> memoryImage_;
    mutable bool decodeFailed_ = false;
    mutable std::string uploadedDuring_;
    mutable std::unique_ptr<TextureHandle> handle_;
};

}  // namespace engine
