// A full-window group of nodes (the battle layer, menus, dialogs), placed by its bottom-left corner.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    static RefPtr<Layer> create();
    Layer();
};

}  // namespace engine
