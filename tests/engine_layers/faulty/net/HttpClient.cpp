// Fixture: the common HTTP client names a folder that is no concern, reaches for its back end's library,
// and shows a widget of a concern above it.
#include "engine/event/Touch.h"
#include "engine/ui/ScrollView.h"
#include <curl/curl.h>
