// Fault: the page takes the QA driver; and a header found nowhere.
#include "Missing.h"
#include "host/qa/QaDriver.h"
