// Textures by full path: each file is read once; a missing or broken file is reported once.
#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/gfx/Texture.h"

namespace engine {

// One resident texture as the memory benchmark reports it.
struct TextureCensusEntry {
    std::string key;
    int width = 0, height = 0;
    size_t decodedBytes = 0;     // width * height * 4
    bool uploaded = false;       // drawn at least once by a back end that shows pixels
    std::string uploadedDuring;  // the scene running at the first upload
    uint32_t holders = 0;        // references besides the cache's own
};

class TextureCache {
public:
    static TextureCache* getInstance();

    // name goes through FileUtils' search paths. nullptr when it is missing or not a picture.
    Texture* addImage(const std::string& name);
    void removeAllTextures();
    // Drops every texture nothing but the cache holds (a scene that went took its pictures with
    // it) and gives the freed memory back. Returns how many went.
    size_t removeUnusedTextures();
    // Every texture held, largest first.
    std::vector<TextureCensusEntry> census() const;
    size_t size() const { return textures_.size(); }

private:
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::set<std::string> reported_;
};

}  // namespace engine
