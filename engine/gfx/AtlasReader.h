// Reader of sprite atlases: a property list naming a texture and the frames inside it
// (the format is described in FORMAT.md). Checked, with errors naming the file, the key and the fault.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"

namespace engine {

struct AtlasFrame {
    std::string name;
    Rect rect;  // texture pixels, origin top-left; the upright size
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
};

struct AtlasData {
    std::string textureFileName;  // relative to the atlas file's folder
    Size textureSize;             // 0 × 0 when the file does not say
    std::vector<AtlasFrame> frames;
};

struct AtlasResult {
    std::optional<AtlasData> atlas;
    std::string error;  // "file: frames/name/frame: what is wrong" when atlas is empty
};

class AtlasReader {
public:
    // From the property list's XML text; fileName only names the source in errors.
    static AtlasResult parse(const std::string& xml, const std::string& fileName);
    // From a property list already read.
    static AtlasResult fromValueMap(const ValueMap& root, const std::string& fileName);

    // "{x,y}" and "{{x,y},{w,h}}" as the format writes them.
    static std::optional<Vec2> parsePoint(const std::string& text);
    static std::optional<Rect> parseRect(const std::string& text);
};

}  // namespace engine
