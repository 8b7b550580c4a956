// The one place that decides which scene the program opens with.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

// The game's first scene, or the engine demo when demo is true.
engine::RefPtr<engine::Scene> createFirstScene(bool demo);
