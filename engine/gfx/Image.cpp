// PNG decoding and encoding through stb (compiled here, static, so no other part of the program
// clashes with its symbols).
#include "engine/gfx/Image.h"

#include <cstring>

#include "engine/base/Log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_FAILURE_USERMSG
#include "stb_image.h"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
#pragma GCC diagnostic pop

namespace engine {

namespace {

// Pictures larger than this are refused before decoding: a forged header must not ask for gigabytes.
constexpr int kMaxSide = 16384;

// Takes over stb's buffer: the pixels are copied into the Image and the buffer is freed here, so
// the caller must not touch data afterwards. A null data means the decode failed, and stb's own
// reason goes into error when the caller gave one.
std::optional<Image> fromDecoded(unsigned char* data, int w, int h, const std::string& name,
                                 std::string* error) {
    if (!data) {
        if (error) *error = name + ": not a readable picture (" + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    Image image;
    image.width = w;
    image.height = h;
    // Four bytes a pixel whatever the file holds, as the caller asks stb for 4 channels; at the
    // largest size, 16384 x 16384 x 4 is 1 GiB.
    image.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return image;
}

// Both limits are inclusive: a side of 16384 passes, 0 or 16385 does not.
bool sizeAcceptable(int w, int h, const std::string& name, std::string* error) {
    if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide) return true;
    if (error) {
        *error = name + ": picture size " + std::to_string(w) + "x" + std::to_string(h) +
                 " is out of range (1.." + std::to_string(kMaxSide) + ")";
    }
    return false;
}

}  // namespace

std::optional<Image> Image::loadFile(const std::string& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // The size is checked from the header first, so an oversized picture is refused before
    // stbi_load allocates its pixels.
    if (!readSize(path, w, h, error)) return std::nullopt;
    return fromDecoded(stbi_load(path.c_str(), &w, &h, &channels, 4), w, h, path, error);
}

// Unlike loadFile, makes no copy: the result points straight into stb's buffer.
std::optional<DecodedPixels> Image::decodeFile(const std::string& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    if (!readSize(path, w, h, error)) return std::nullopt;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = path + ": not a readable picture (" + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    DecodedPixels pixels;
    pixels.width = w;
    pixels.height = h;
    pixels.data = data;
    // The buffer lives as long as some copy of owner does; data alone does not keep it. It must go
    // back through stbi_image_free, which takes a non-const pointer, hence the cast.
    pixels.owner =
        std::shared_ptr<const void>(data, [](const void* p) { stbi_image_free(const_cast<void*>(p)); });
    return pixels;
}

// Decodes no pixels. A size out of range returns false too, with width and height already filled
// in.
bool Image::readSize(const std::string& path, int& width, int& height, std::string* error) {
    int channels = 0;
    if (!stbi_info(path.c_str(), &width, &height, &channels)) {
        if (error) *error = path + ": not a readable picture (" + stbi_failure_reason() + ")";
        return false;
    }
    return sizeAcceptable(width, height, path, error);
}

bool Image::savePng(const std::string& path) const {
    // stb trusts the dimensions and would read past a shorter buffer: a 2 x 3 picture must hold
    // exactly 24 bytes.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height * 4) {
        log("%s: nothing to write (empty picture)", path.c_str());
        return false;
    }
    // The last argument is the row stride: rows are packed with no padding.
    if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
        log("%s: cannot write the PNG file", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
