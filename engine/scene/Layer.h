// A full-window group of nodes (a play field, a menu, a dialog), placed by its bottom-left corner.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    static RefPtr<Layer> create();
    Layer();
};

}  // namespace engine
