// Keeps to its part: its own folder's header, the game's, the engine's, its own part by full name.
#include "GameRuntime.h"

#include <SDL.h>

#include "GameApplication.h"
#include "engine/base/Log.h"
#include "host/common/GameRuntime.h"
