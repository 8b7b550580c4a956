// Fixture: the back end may use its library.
#include "engine/net/HttpTransport.h"
#include <curl/curl.h>
