// Scene-file loaders of the interactive widgets (buttons, menus, scroll views).
#include "engine/scenefile/NodeLoaderLibrary.h"

namespace engine {

void registerWidgetLoaders(NodeLoaderLibrary& library) {
    // The widget classes register here as they join the engine's ui folder.
}

}  // namespace engine
