// Textures know their size from the file's header; pixels are decoded only on upload.
#include "engine/gfx/Texture.h"

#include <atomic>

#include "engine/base/Log.h"

namespace engine {

namespace {
// Ids start at 1, so 0 is never the first id handed out, and the atomic increment keeps them
// distinct when textures are made on several threads.
std::atomic<uint64_t> nextTextureId{1};
std::string& uploadContext() {
    static std::string context;
    return context;
}
}  // namespace

void Texture::setUploadContext(std::string context) {
    uploadContext() = std::move(context);
}

void Texture::setHandle(std::unique_ptr<TextureHandle> handle) const {
    // The first non-null handle fixes the note; later handles, or a null one, leave it unchanged.
    // An empty context is stored as "-", since an empty note means never uploaded.
    if (handle && uploadedDuring_.empty()) uploadedDuring_ = uploadContext().empty() ? "-" : uploadContext();
    handle_ = std::move(handle);
}

Texture::Texture() : id_(nextTextureId++) {}

RefPtr<Texture> Texture::createWithFile(const std::string& fullPath) {
    int w = 0, h = 0;
    std::string error;
    if (!Image::readSize(fullPath, w, h, &error)) {
        log("%s", error.c_str());
        return nullptr;
    }
    RefPtr<Texture> texture(new Texture());
    texture->path_ = fullPath;
    texture->width_ = w;
    texture->height_ = h;
    return texture;
}

RefPtr<Texture> Texture::createWithImage(Image image, const std::string& name) {
    // The cast makes the product size_t rather than int, and the sign checks run first because a
    // negative size would cast to a huge one. A 2x3 picture needs exactly 24 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        log("%s: an in-memory picture needs width * height * 4 bytes", name.c_str());
        return nullptr;
    }
    RefPtr<Texture> texture(new Texture());
    texture->path_ = name;
    texture->width_ = image.width;
    texture->height_ = image.height;
    texture->memoryImage_ = std::move(image);
    return texture;
}

std::optional<DecodedPixels> Texture::loadPixels() const {
    // This points into memoryImage_ without copying, so the result must not outlive the texture.
    if (memoryImage_)
        return DecodedPixels{memoryImage_->width, memoryImage_->height, memoryImage_->pixels.data(), {}};
    // A failed decode is remembered for the texture's life, so the file is not tried again.
    if (decodeFailed_) return std::nullopt;
    std::string error;
    auto image = Image::decodeFile(path_, &error);
    if (!image) {
        decodeFailed_ = true;
        log("%s", error.c_str());
        return std::nullopt;
    }
    if (image->width != width_ || image->height != height_) {
        // The file changed under us; draw what it holds now, scaled into the known size.
        log("%s: picture is now %dx%d, was %dx%d", path_.c_str(), image->width, image->height, width_,
            height_);
    }
    return image;
}

}  // namespace engine
