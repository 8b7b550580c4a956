// JSON text read for the engine's and the game's readers: a failure names its place and its real
// cause (broken syntax, a number past the double range, nesting too deep), and numbers come out of
// a document only through range checks, so no file can make a conversion undefined.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct JsonDocument {
    enum class Fault { None, Syntax, NumberOutOfRange, TooDeep };

    nlohmann::json value;
    Fault fault = Fault::None;
    // Empty when the text was read; else what is wrong and where, without the file's name
    // ("line 2, column 9: not valid JSON", "desktop.video_seconds: the number 1e400 is out of
    // range"). Of the text itself only a short number token is quoted.
    std::string error;

    bool ok() const { return error.empty(); }

    // maxDepth bounds the nesting of objects and arrays (0: no bound).
    static JsonDocument parse(std::string_view text, int maxDepth = 0);
};

// A JSON number that fits a float (finite), or nothing for any other value.
std::optional<float> jsonFloat(const nlohmann::json& value);
// A JSON number from low to high (a fraction truncated), or nothing for any other value.
std::optional<int> jsonInt(const nlohmann::json& value, int low, int high);
// A JSON whole number (no fraction, no exponent) from low to high, or nothing for any other value.
std::optional<int64_t> jsonWholeNumber(const nlohmann::json& value, int64_t low, int64_t high);
// A JSON number from low to high, or nothing for any other value.
std::optional<double> jsonNumber(const nlohmann::json& value, double low, double high);

}  // namespace engine
