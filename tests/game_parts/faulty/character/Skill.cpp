// A figure reading JSON itself.
#include <nlohmann/json.hpp>
