// Two scenes that include each other: a circle inside one part.
#include "Scene/MainGame.h"
