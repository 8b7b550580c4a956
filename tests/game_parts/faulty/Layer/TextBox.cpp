// A layer that knows the QA driver.
#include "host/desktop/QaDriver.h"
#include <string>
