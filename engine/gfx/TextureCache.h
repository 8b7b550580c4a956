// Textures by full path: each file is read once; a missing or broken file is reported once.
#pragma once

#include <set>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/gfx/Texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();

    // name goes through FileUtils' search paths. nullptr when it is missing or not a picture.
    Texture* addImage(const std::string& name);
    // Registers a texture under a key of the caller's choosing (generated pictures).
    void addTexture(const std::string& key, RefPtr<Texture> texture);
    Texture* getTextureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    size_t size() const { return textures_.size(); }

private:
    std::string keyFor(const std::string& name) const;

    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::set<std::string> reported_;
};

}  // namespace engine
