// Keeps to its part: the layers below it and the engine.
#include "Layer/TopMenu.h"
#include "engine/scene/Node.h"
