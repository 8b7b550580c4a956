// A rule reaching up to the battle scene.
#include "Scene/MainGame.h"
#include "common/DataManager.h"
