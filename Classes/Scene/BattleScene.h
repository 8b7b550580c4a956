// The battle scene for the scenes that lead into it (loading, the opening, the ending), which need
// only to start it: they stay out of the battle's sight and it out of theirs.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

engine::RefPtr<engine::Scene> createBattleScene();
