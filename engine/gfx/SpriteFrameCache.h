// Frames of every loaded atlas by name: atlases are read once, their frames looked up anywhere.
#pragma once

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/gfx/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Reads the atlas through the search paths and its texture (named by the atlas, relative to
    // the atlas's folder). False, with one log line naming the file and fault, when it cannot.
    // A file already loaded is not read again.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with the texture given by the caller.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    // nullptr (and one log line per name) when no loaded atlas has the frame.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // The same, silently (probing).
    SpriteFrame* findSpriteFrame(const std::string& name) const;

    void removeSpriteFrames();
    // Drops the frames that atlas brought (those another file has since replaced stay) and lets it
    // be read again.
    void removeSpriteFramesFromFile(const std::string& plist);
    size_t size() const { return frames_.size(); }

private:
    bool load(const std::string& plist, const std::string* textureFile);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::set<std::string> loadedFiles_;
    // Each loaded atlas's frames by full path, for removing one file's frames.
    std::map<std::string, std::vector<std::pair<std::string, RefPtr<SpriteFrame>>>> framesByFile_;
    std::set<std::string> reportedMissing_;
};

}  // namespace engine
