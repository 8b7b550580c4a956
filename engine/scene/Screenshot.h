// Screenshots with no display: draws the running scene with an offscreen GL renderer and writes a
// PNG. The headless driver keeps one and asks it for each shot.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

class Node;
class SdlRenderer;

class Screenshot {
public:
    // width × height pixels (the design size by default); the renderer is made on first use.
    explicit Screenshot(int width = 640, int height = 1136);
    ~Screenshot();

    // The Director's running scene, mapped through its viewport for a frame of this size.
    bool saveRunningScene(const std::string& pngPath);
    // Any node tree, with the design size filling the picture.
    bool saveNode(Node& root, const Size& designSize, const std::string& pngPath);

    // nullptr when no offscreen renderer could be made (logged once).
    SdlRenderer* renderer();

private:
    int width_, height_;
    std::unique_ptr<SdlRenderer> renderer_;
    bool failed_ = false;
};

}  // namespace engine
