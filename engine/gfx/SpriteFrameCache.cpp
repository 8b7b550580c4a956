// The frame cache: reads atlases through the atlas reader and the texture cache, keeps frames by name.
#include "engine/gfx/SpriteFrameCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/gfx/AtlasReader.h"
#include "engine/gfx/TextureCache.h"

namespace engine {

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return load(plist, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    return load(plist, &textureFile);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    // load records full paths, so the name is resolved the same way first; an unresolved name is
    // looked up as given.
    return loadedFiles_.count(full.empty() ? plist : full) > 0;
}

// Everything that can be refused is checked before the first frame is stored, so a false return
// leaves the frames already in the cache as they were. A null textureFile means that the atlas
// names its own texture.
bool SpriteFrameCache::load(const std::string& plist, const std::string* textureFile) {
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(plist);
    if (full.empty()) {
        log("%s: atlas not found", plist.c_str());
        return false;
    }
    // The atlas path alone decides this, so a repeated call succeeds without looking at
    // textureFile.
    if (loadedFiles_.count(full)) return true;
    auto text = files->getStringFromFile(full);
    if (!text) return false;  // FileUtils said why
    AtlasResult result = AtlasReader::parse(*text, plist);
    if (!result.atlas) {
        log("%s", result.error.c_str());
        return false;
    }
    const AtlasData& atlas = *result.atlas;

    std::string texturePath;
    if (textureFile) {
        texturePath = *textureFile;
    } else if (!atlas.textureFileName.empty()) {
        size_t slash = plist.find_last_of('/');
        // The atlas's folder goes in front, slash included: "ui/menu.plist" naming "menu.png"
        // gives "ui/menu.png". A texture path given by the caller is used as it stands.
        texturePath = (slash == std::string::npos ? "" : plist.substr(0, slash + 1)) + atlas.textureFileName;
    } else {
        log("%s: metadata/textureFileName: missing (the atlas names no texture)", plist.c_str());
        return false;
    }
    RefPtr<Texture> texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        log("%s: its texture %s cannot be read", plist.c_str(), texturePath.c_str());
        return false;
    }
    // The picture itself is the judge: a frame outside it would sample garbage.
    for (const AtlasFrame& f : atlas.frames) {
        // The rectangle holds the upright size, so a turned frame swaps its sides before the test.
        // A turned 64x32 frame takes 32 pixels across: at x = 100 in a 128-pixel texture it ends
        // at 132, and the whole atlas is refused. Ending exactly at 128 is allowed.
        float w = f.rotated ? f.rect.size.height : f.rect.size.width;
        float h = f.rotated ? f.rect.size.width : f.rect.size.height;
        if (f.rect.origin.x + w > texture->getPixelsWide() ||
            f.rect.origin.y + h > texture->getPixelsHigh()) {
            log("%s: frames/%s: the frame reaches outside its texture %s (%dx%d)", plist.c_str(),
                f.name.c_str(), texturePath.c_str(), texture->getPixelsWide(), texture->getPixelsHigh());
            return false;
        }
    }
    auto& owned = framesByFile_[full];
    for (const AtlasFrame& f : atlas.frames) {
        RefPtr<SpriteFrame> frame = SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.sourceSize);
        // Both tables refer to the same frame object, which is how removal later recognises it.
        // This copy has to come before the move on the next line.
        owned.emplace_back(f.name, frame);
        // The atlas loaded last wins when two of them use the same name.
        frames_[f.name] = std::move(frame);
        // Once the name has been found, a later miss, say after its atlas is removed, is worth a
        // new log line.
        reportedMissing_.erase(f.name);
    }
    loadedFiles_.insert(full);
    return true;
}

void SpriteFrameCache::addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name) {
    // No file is recorded as the owner, so a new frame added here stays when the atlas it replaced
    // is removed. A null frame is ignored and does not clear the name.
    if (frame) frames_[name] = std::move(frame);
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    SpriteFrame* frame = findSpriteFrame(name);
    // insert reports true only for a name not yet in the set, which limits the log to one line per
    // name even when the lookup runs every frame.
    if (!frame && reportedMissing_.insert(name).second)
        log("%s: no loaded atlas has this frame", name.c_str());
    return frame;
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    loadedFiles_.clear();
    framesByFile_.clear();
    // Names already reported as missing may be logged again after a full reset.
    reportedMissing_.clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    // Same fallback as in isSpriteFramesWithFileLoaded: an atlas given by its full path can still
    // be dropped when the path no longer resolves.
    if (full.empty()) full = plist;
    auto owned = framesByFile_.find(full);
    if (owned == framesByFile_.end()) return;
    for (const auto& [name, frame] : owned->second) {
        // A frame replaced under the same name belongs to another file now.
        auto it = frames_.find(name);
        // Comparing pointers tells the two apart: if atlas B replaced A's "coin", removing A finds
        // B's frame under that name and leaves it.
        if (it != frames_.end() && it->second.get() == frame.get()) frames_.erase(it);
    }
    framesByFile_.erase(owned);
    // Must go together with framesByFile_, because load returns early for any path still listed
    // here.
    loadedFiles_.erase(full);
}

}  // namespace engine
