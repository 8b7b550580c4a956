// Shared pieces of the render tests: a fresh world per test (caches, search paths, log capture)
// and a bitmap font built in memory with round metrics, so layouts can be checked by arithmetic.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/gfx/BitmapFont.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/TextureCache.h"
#include "engine/scene/Director.h"

namespace rendertest {

inline const std::string kData = std::string(MT_SOURCE_DIR) + "/tests/data/render/";

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::Director::reset();
        engine::FileUtils::reset();
        engine::FileUtils::getInstance()->setSearchPaths({kData});
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::BitmapFont::purgeCache();
        engine::setLogSink([this](const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::BitmapFont::purgeCache();
        engine::Director::reset();
    }

    size_t countLogs(const std::string& fragment) const {
        size_t n = 0;
        for (const std::string& line : logs) n += line.find(fragment) != std::string::npos;
        return n;
    }
    std::string allLogs() const {
        std::string out;
        for (const std::string& line : logs) out += line + "\n";
        return out;
    }

    std::vector<std::string> logs;
};

// A font whose every glyph is 8 × 10 pixels, advances 10 and sits 1 pixel below the line's top;
// the space advances 5 and has no picture. Line height 12, size 10; "AV" kerns by −3.
inline engine::RefPtr<engine::BitmapFont> makeRoundFont(const std::u32string& codePoints) {
    engine::BMFontData data;
    data.size = 10;
    data.lineHeight = 12;
    data.base = 10;
    data.scaleW = data.scaleH = 64;
    data.pages = {"round.png"};
    for (char32_t cp : codePoints) data.glyphs[cp] = {0, 0, 8, 10, 0, 1, 10, 0};
    data.glyphs[U' '] = {0, 0, 0, 0, 0, 0, 5, 0};
    data.kernings[engine::BMFontData::kerningKey(U'A', U'V')] = -3;
    engine::Image page;
    page.width = page.height = 64;
    page.pixels.assign(64 * 64 * 4, 255);
    auto texture = engine::Texture::createWithImage(std::move(page), "round.png");
    return engine::BitmapFont::create(std::move(data), {texture}, "round.fnt");
}

}  // namespace rendertest
