// A picture in memory (8-bit RGBA, rows top to bottom): decoded PNGs on their way to the GPU,
// read-back frames on their way to screenshot files.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Pixels as the decoder left them (8-bit RGBA, rows top to bottom), freed with the last copy of
// this: what a back end uploads, never copied on the way.
struct DecodedPixels {
    int width = 0;
    int height = 0;
    const uint8_t* data = nullptr;
    std::shared_ptr<const void> owner;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, straight (not premultiplied) alpha

    uint8_t* pixel(int x, int y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* pixel(int x, int y) const {
        return pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
    }

    // Decodes a PNG (or any picture stb_image reads). On failure returns nothing and puts the
    // file's name and the cause in *error.
    static std::optional<Image> loadFile(const std::string& path, std::string* error = nullptr);
    // The same decode without the copy into an Image.
    static std::optional<DecodedPixels> decodeFile(const std::string& path, std::string* error = nullptr);
    // Reads only the header: width and height without decoding.
    static bool readSize(const std::string& path, int& width, int& height, std::string* error = nullptr);

    bool savePng(const std::string& path) const;
};

}  // namespace engine
