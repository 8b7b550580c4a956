// The root of a tree the director runs: as large as the window, its origin at the bottom left.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static RefPtr<Scene> create();
    Scene();
};

}  // namespace engine
