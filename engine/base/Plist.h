// The XML property-list reader (and a writer for tools and tests): the format of every data
// table and atlas the application ships. The subset read is described in FORMAT.md beside this file.
#pragma once

#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace engine {

struct PlistResult {
    Value value;
    // Empty on success; else "<file>:<line>: <what is wrong>", and value is null.
    std::string error;
    bool ok() const { return error.empty(); }
};

// Reads a whole plist document; fileName only names the source in errors.
PlistResult parsePlist(std::string_view xml, const std::string& fileName);

// The XML plist text of a value (a null value is written as an empty string).
std::string writePlist(const Value& value);

}  // namespace engine
