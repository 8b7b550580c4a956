// Bitmap fonts by full path: the file and its page pictures are read once, a failure reported once.
#include "engine/gfx/BitmapFont.h"

#include <unordered_map>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/gfx/TextureCache.h"

namespace engine {

namespace {
// A null entry remembers a font that failed, so it is not read (and reported) again.
std::unordered_map<std::string, RefPtr<BitmapFont>>& fontCache() {
    // Created on first use. The entries hold strong references, so a loaded font stays alive until
    // purgeCache even when nobody else uses it.
    static std::unordered_map<std::string, RefPtr<BitmapFont>> cache;
    return cache;
}
}  // namespace

RefPtr<BitmapFont> BitmapFont::load(const std::string& fontFile) {
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(fontFile);
    // A font that was not found has no full path, so its failure is remembered under the requested
    // name.
    std::string key = full.empty() ? fontFile : full;
    auto& cache = fontCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // The null entry goes in before any reading, so each early return below leaves it behind as
    // the mark of a failure. The reference stays valid if the map rehashes, but not if the entry
    // is erased.
    RefPtr<BitmapFont>& entry = cache[key];
    if (full.empty()) {
        log("%s: font not found", fontFile.c_str());
        return nullptr;
    }
    auto text = files->getStringFromFile(full);
    if (!text) return nullptr;
    BMFontResult result = BMFontReader::parse(*text, fontFile);
    if (!result.font) {
        log("%s", result.error.c_str());
        return nullptr;
    }
    // Page names are relative to the font: "fonts/a.fnt" gives "fonts/", and a name without a
    // slash gives an empty folder.
    size_t slash = fontFile.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : fontFile.substr(0, slash + 1);
    std::vector<RefPtr<Texture>> pages;
    // The order is kept, so a texture's index equals the page id that the glyphs carry.
    for (const std::string& page : result.font->pages) {
        Texture* texture = TextureCache::getInstance()->addImage(folder + page);
        if (!texture) {
            log("%s: page picture %s cannot be read", fontFile.c_str(), (folder + page).c_str());
            return nullptr;
        }
        pages.emplace_back(texture);
    }
    entry = create(std::move(*result.font), std::move(pages), fontFile);
    return entry;
}

// Does not touch the cache: load stores the result itself, and fonts made directly are not shared.
RefPtr<BitmapFont> BitmapFont::create(BMFontData data, std::vector<RefPtr<Texture>> pages,
                                      const std::string& name) {
    RefPtr<BitmapFont> font(new BitmapFont());
    font->data_ = std::move(data);
    font->pages_ = std::move(pages);
    font->name_ = name;
    return font;
}

// Forgets failures as well as fonts, so the next load reads the files again. Fonts still
// referenced elsewhere live on.
void BitmapFont::purgeCache() {
    fontCache().clear();
}

Texture* BitmapFont::getPage(int page) const {
    return page >= 0 && static_cast<size_t>(page) < pages_.size() ? pages_[page].get() : nullptr;
}

// The returned pointer is owned by frames_, so it must not be used after the font is gone. Glyphs
// without a picture are not stored and take the full lookup each time.
SpriteFrame* BitmapFont::frameFor(char32_t codePoint) {
    if (auto it = frames_.find(codePoint); it != frames_.end()) return it->second.get();
    const BMFontGlyph* glyph = data_.glyph(codePoint);
    if (!glyph || glyph->width == 0 || glyph->height == 0) return nullptr;
    Texture* page = getPage(glyph->page);
    if (!page) return nullptr;
    Size size(static_cast<float>(glyph->width), static_cast<float>(glyph->height));
    auto frame = SpriteFrame::create(
        RefPtr<Texture>(page),
        Rect(static_cast<float>(glyph->x), static_cast<float>(glyph->y), size.width, size.height), false,
        Vec2(), size);
    SpriteFrame* result = frame.get();
    frames_.emplace(codePoint, std::move(frame));
    return result;
}

void BitmapFont::reportMissingGlyph(char32_t codePoint) {
    // insert reports true in second only when the code point is new, which limits the log to one
    // line each.
    if (reportedMissing_.insert(codePoint).second) {
        log("%s: no glyph for U+%04X; the letter is skipped", name_.c_str(),
            static_cast<unsigned>(codePoint));
    }
}

}  // namespace engine
