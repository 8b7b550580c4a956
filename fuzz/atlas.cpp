// Fuzzes the atlas reader from raw bytes: any input gives an atlas or an error naming the file,
// and the frames of an accepted atlas make sprites whose corners stay finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/gfx/AtlasReader.h"
#include "engine/gfx/SpriteFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::AtlasResult result = engine::AtlasReader::parse(text, "fuzz.plist");
    if (!result.atlas) {
        if (result.error.rfind("fuzz.plist", 0) != 0) std::abort();  // every error names the file
        return 0;
    }
    if (!result.error.empty()) std::abort();
    engine::Image pixels;
    pixels.width = pixels.height = 4;
    pixels.pixels.assign(4 * 4 * 4, 255);
    auto texture = engine::Texture::createWithImage(pixels, "fuzz.png");
    for (const engine::AtlasFrame& f : result.atlas->frames) {
        auto frame = engine::SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.sourceSize);
        engine::Vec2 uv[4];
        frame->getCornerUVs(uv);
        engine::Rect trimmed = frame->getTrimmedRectInContent();
        for (const engine::Vec2& p : uv) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
        }
        if (!std::isfinite(trimmed.origin.x) || !std::isfinite(trimmed.size.height)) std::abort();
    }
    return 0;
}
