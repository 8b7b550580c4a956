// Lets GoogleTest print a Value in failure messages as its description instead of raw bytes.
#pragma once

#include <ostream>

#include "engine/base/Value.h"

namespace engine {
inline void PrintTo(const Value& value, std::ostream* out) {
    *out << value.description();
}
}  // namespace engine
