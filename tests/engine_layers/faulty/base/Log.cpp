// Fixture: the base reaches into the game.
#include "engine/base/Log.h"
#include "Scene/MainGame.h"
#include <string>
