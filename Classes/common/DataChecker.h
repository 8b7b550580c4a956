// The problems found in one data file, each at the path of the value it is about, and the typed
// field checks every rule of BattleDataValidator is written with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace common {

// Helpers of the rules.
namespace datacheck {
std::string shown(const engine::Value& value);  // short, cut at a whole letter
std::string sub(const std::string& path, const std::string& key);
std::string sub(const std::string& path, size_t index);
bool isWhole(const engine::Value& value);
bool isNumber(const engine::Value& value);  // and finite
const engine::Value* find(const engine::Value& row, const char* key);
// The printf conversions of a format text, "%%" left out: 's', 'd', …
std::vector<char> placeholders(const std::string& text);
}  // namespace datacheck

class DataChecker {
public:
    enum class Kind { Whole, Number, Text, Dict, List };
    enum class Placeholder { None, Text, Integer };  // what a format text may hold: nothing, one %s, one %d
    struct Row {
        size_t index;
        const engine::Value* value;  // a dictionary
    };

    explicit DataChecker(std::string file) : file_(std::move(file)) {}

    // "<file>: <path>: <what>", the path "root" when empty.
    void fail(const std::string& path, const std::string& what);

    // row[key] when it is there and of the kind, else null after saying why (nothing when optional
    // and missing, nothing when row is no dictionary: that is reported where the row is taken).
    const engine::Value* field(const engine::Value& row, const std::string& path, const char* key, Kind kind,
                               bool optional = false);
    const engine::Value* atLeast(const engine::Value& row, const std::string& path, const char* key,
                                 double bound);
    const engine::Value* aboveZero(const engine::Value& row, const std::string& path, const char* key);
    // A format text with exactly the placeholders expected; a missing or wrong-typed text is skipped.
    void format(const std::string& path, const engine::Value* text, Placeholder expected);

    // The dictionaries of an array, reporting elements that are not dictionaries.
    std::vector<Row> rows(const engine::Value& list, const std::string& path);
    // ids exactly first … first + n − 1, each once.
    void idRun(const std::vector<Row>& rows, long long first, const std::string& what);

    std::vector<std::string> take() { return std::move(problems_); }

private:
    std::string file_;
    std::vector<std::string> problems_;
};

}  // namespace common
