// The texture cache: one Texture per full path, so every sprite of a file shares one GPU upload.
#include "engine/gfx/TextureCache.h"

#include <algorithm>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Memory.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    // Keys are full paths, so this hit spares the search only when name is already one; a relative
    // name misses here and is looked up again once resolved.
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    if (full.empty()) {
        if (reported_.insert(name).second) log("%s: picture not found", name.c_str());
        return nullptr;
    }
    if (auto it = textures_.find(full); it != textures_.end()) return it->second.get();
    // A file that failed to read stays refused, without another read or log line, until
    // removeAllTextures clears the set.
    if (reported_.count(full)) return nullptr;
    RefPtr<Texture> texture = Texture::createWithFile(full);
    if (!texture) {
        reported_.insert(full);  // createWithFile said why
        return nullptr;
    }
    // Taken before the move empties the RefPtr. The cache keeps the reference, so a caller that
    // wants the texture to survive removeUnusedTextures must hold its own.
    Texture* result = texture.get();
    textures_.emplace(full, std::move(texture));
    return result;
}

size_t TextureCache::removeUnusedTextures() {
    // A count of 1 is the map's own reference.
    size_t removed =
        std::erase_if(textures_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
    if (removed > 0) returnFreedMemory();
    return removed;
}

std::vector<TextureCensusEntry> TextureCache::census() const {
    std::vector<TextureCensusEntry> result;
    for (const auto& [key, texture] : textures_) {
        TextureCensusEntry entry;
        entry.key = key;
        entry.width = texture->getPixelsWide();
        entry.height = texture->getPixelsHigh();
        entry.decodedBytes = texture->getDecodedBytes();
        entry.uploaded = texture->getHandle() != nullptr;
        entry.uploadedDuring = texture->getUploadedDuring();
        entry.holders = texture->referenceCount() - 1;
        result.push_back(std::move(entry));
    }
    // Equal sizes fall back to the key, because the unordered map's order is arbitrary and the
    // report should not depend on it.
    std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
        return a.decodedBytes != b.decodedBytes ? a.decodedBytes > b.decodedBytes : a.key < b.key;
    });
    return result;
}

// Textures still referenced elsewhere live on, but the next addImage of their file makes a
// separate Texture with a new id.
void TextureCache::removeAllTextures() {
    textures_.clear();
    reported_.clear();
}

}  // namespace engine
