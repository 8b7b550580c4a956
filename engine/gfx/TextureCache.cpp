// The texture cache: one Texture per full path, so every sprite of a file shares one GPU upload.
#include "engine/gfx/TextureCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

std::string TextureCache::keyFor(const std::string& name) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    // A name that resolves to no file serves as its own key, which suits textures registered
    // through addTexture.
    return full.empty() ? name : full;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    // The raw name is tried before the search paths, so keys registered with addTexture are found
    // although no such file need exist.
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    if (full.empty()) {
        // A missing file is logged once but searched for on each call, so it is picked up if it
        // appears later.
        if (reported_.insert(name).second) log("%s: picture not found", name.c_str());
        return nullptr;
    }
    // Different names can resolve to one file; this second lookup makes them share one texture.
    if (auto it = textures_.find(full); it != textures_.end()) return it->second.get();
    // A full path in this set is a file that could not be read as a picture, and it is not opened
    // again until removeAllTextures.
    if (reported_.count(full)) return nullptr;
    RefPtr<Texture> texture = Texture::createWithFile(full);
    if (!texture) {
        reported_.insert(full);  // createWithFile said why
        return nullptr;
    }
    // Taken before the move below empties the local reference. The cache holds the reference, so a
    // caller that keeps the texture needs a RefPtr of its own.
    Texture* result = texture.get();
    textures_.emplace(full, std::move(texture));
    return result;
}

void TextureCache::addTexture(const std::string& key, RefPtr<Texture> texture) {
    if (texture) textures_[key] = std::move(texture);
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    if (auto it = textures_.find(keyFor(name)); it != textures_.end()) return it->second.get();
    return nullptr;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    // The resolved path is tried only when nothing was stored under the name itself. Frames that
    // hold the texture keep it alive; the cache just gives up its own reference.
    if (textures_.erase(name) == 0) textures_.erase(keyFor(name));
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    // Forgetting the reports lets broken files be tried, and missing ones logged, once more.
    reported_.clear();
}

}  // namespace engine
