// Keeps to its part (the layers below it and the engine), but its scene includes it back.
#include "Layer/TopMenu.h"
#include "Scene/Opening.h"
#include "engine/scene/Node.h"
