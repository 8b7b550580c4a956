// Fixture: everything here is allowed.
#include "engine/scene/Node.h"
#include "engine/gfx/Renderer.h"
#include "engine/audio/AudioPlayer.h"
#include <vector>
