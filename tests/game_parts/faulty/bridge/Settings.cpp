// Names its JSON reader.
#include <nlohmann/json.hpp>
#include "common/DataManager.h"
