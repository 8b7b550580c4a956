// A bitmap font ready to draw: its glyph tables and one texture per page, loaded once per file.
#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/gfx/BMFontReader.h"
#include "engine/gfx/SpriteFrame.h"
#include "engine/gfx/Texture.h"

namespace engine {

class BitmapFont : public Ref {
public:
    // Through the search paths, cached by full path. nullptr (and one log line naming the file and
    // the fault) when the file is missing, broken or a page picture cannot be read.
    static RefPtr<BitmapFont> load(const std::string& fontFile);
    // From a parsed font and its page textures (tests build fonts in memory).
    static RefPtr<BitmapFont> create(BMFontData data, std::vector<RefPtr<Texture>> pages,
                                     const std::string& name);
    static void purgeCache();

    const BMFontData& getData() const { return data_; }
    Texture* getPage(int page) const;
    const std::string& getName() const { return name_; }

    // The picture of a glyph as a frame of its page (made once per glyph); nullptr when the font
    // lacks the glyph or it has no picture (a space).
    SpriteFrame* frameFor(char32_t codePoint);

    // A code point the font lacks: logged once per font and code point, then skipped.
    void reportMissingGlyph(char32_t codePoint);

private:
    BitmapFont() = default;

    BMFontData data_;
    std::vector<RefPtr<Texture>> pages_;
    std::string name_;
    std::set<char32_t> reportedMissing_;
    std::unordered_map<char32_t, RefPtr<SpriteFrame>> frames_;
};

}  // namespace engine
