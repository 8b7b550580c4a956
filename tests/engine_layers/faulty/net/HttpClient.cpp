// Fixture: the common HTTP client names a folder that is no concern, and reaches for its back end's library.
#include "engine/event/Touch.h"
#include <curl/curl.h>
