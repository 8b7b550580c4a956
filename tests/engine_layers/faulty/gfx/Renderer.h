// Fixture: the renderer walks nodes again, and reads JSON that only other concerns name.
#pragma once
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include <nlohmann/json.hpp>
#include <SDL.h>
