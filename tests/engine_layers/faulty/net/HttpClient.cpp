// Fixture: the HTTP client names a folder that is no concern.
#include "engine/event/Touch.h"
#include <curl/curl.h>
