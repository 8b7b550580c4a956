// A dialog refreshing the under menu by hand.
#include "Layer/UnderMenu.h"
#include "common/Battle.h"
