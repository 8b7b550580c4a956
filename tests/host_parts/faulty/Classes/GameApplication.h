// The game's application (as the game's folder has it).
#pragma once
