// In no part.
#include "common/DataManager.h"
