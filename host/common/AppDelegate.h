// The application hooks under the desktop program's name: the window and the QA driver call the
// engine's application interface, which the game's shell (or the engine demo) implements.
#pragma once

#include "engine/scene/Application.h"

using AppDelegate = engine::Application;
