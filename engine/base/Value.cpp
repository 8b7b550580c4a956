// Variant conversions follow the C library: texts read through strtoll/strtod, like atoi/atof.
#include "engine/base/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {

// valueAt() returns a reference to this one object when a key is missing, so it has to exist for
// the whole run.
const Value Value::Null;

namespace {
// Shared empties that the const accessors can refer to when a value holds no such container.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// Casting NaN or an out-of-range double to an integer is undefined, so those cases are settled
// first. The rest is cut toward zero: -2.9 gives -2.
int64_t clampToInt64(double v) {
    if (std::isnan(v)) return 0;
    // The literal rounds to 2^63. The largest int64, 2^63 - 1, has no exact double, hence >= and
    // not >.
    if (v >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (v <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

// Escapes just the quote and the backslash; control characters pass through as they are.
void appendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}
}  // namespace

Value::Value(ValueVector v) : type_(Type::Vector), vector_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::Map), map_(std::make_unique<ValueMap>(std::move(v))) {}
Value::~Value() = default;

// A deep copy: copying the container copies each child through this constructor, so the cost grows
// with the whole tree.
Value::Value(const Value& other)
    : type_(other.type_), int_(other.int_), real_(other.real_), string_(other.string_) {
    if (other.vector_) vector_ = std::make_unique<ValueVector>(*other.vector_);
    if (other.map_) map_ = std::make_unique<ValueMap>(*other.map_);
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // The copy is finished before the old content goes. That permits assigning a value from
        // one of its own children, and a failed allocation leaves this value as it was. The next
        // line picks the move assignment, so it does not recurse.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

bool Value::asBool() const {
    switch (type_) {
        case Type::Bool:
        case Type::Integer: return int_ != 0;
        case Type::Real: return real_ != 0;
        // The two words are case-sensitive; other text counts as a number, so "0.5" is true while
        // "yes" and "0" are false.
        case Type::String: return string_ == "true" || string_ == "YES" || std::atof(string_.c_str()) != 0;
        default: return false;
    }
}

int64_t Value::asInt64() const {
    switch (type_) {
        case Type::Bool:
        case Type::Integer: return int_;
        case Type::Real: return clampToInt64(real_);
        // Base 10 stops at the first other character: "3.9" gives 3 and "0x10" gives 0. Beyond the
        // range strtoll returns the nearest limit.
        case Type::String: return std::strtoll(string_.c_str(), nullptr, 10);
        default: return 0;
    }
}

int Value::asInt() const {
    // Values outside int are clamped, not wrapped: 3000000000 gives 2147483647.
    int64_t v = asInt64();
    // Truncate like a C conversion would on the target, but never into undefined territory.
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

double Value::asDouble() const {
    switch (type_) {
        case Type::Bool:
        // Integers beyond 2^53 may be rounded here.
        case Type::Integer: return static_cast<double>(int_);
        case Type::Real: return real_;
        case Type::String: return std::strtod(string_.c_str(), nullptr);
        default: return 0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

std::string Value::asString() const {
    char buffer[64];
    switch (type_) {
        case Type::Bool: return int_ ? "true" : "false";
        case Type::Integer: std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(int_)); return buffer;
        // 17 significant digits identify a double exactly, at the price of 0.1 printing as
        // 0.10000000000000001.
        case Type::Real: std::snprintf(buffer, sizeof buffer, "%.17g", real_); return buffer;
        case Type::String: return string_;
        default: return "";
    }
}

const ValueVector& Value::asValueVector() const { return vector_ ? *vector_ : kEmptyVector; }
const ValueMap& Value::asValueMap() const { return map_ ? *map_ : kEmptyMap; }

// Chosen for non-const values, even when the caller only reads: a value of another type loses its
// content and becomes an empty vector.
ValueVector& Value::asValueVector() {
    if (type_ != Type::Vector) *this = Value(ValueVector{});
    return *vector_;
}

ValueMap& Value::asValueMap() {
    if (type_ != Type::Map) *this = Value(ValueMap{});
    return *map_;
}

// Types must match before contents are compared, so integer 1 differs from real 1.0 and from true.
bool Value::operator==(const Value& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
        case Type::Null: return true;
        case Type::Bool:
        case Type::Integer: return int_ == other.int_;
        // NaN counts as equal to NaN here, so a tree that holds one still equals its copy.
        case Type::Real: return real_ == other.real_ || (std::isnan(real_) && std::isnan(other.real_));
        case Type::String: return string_ == other.string_;
        case Type::Vector: return *vector_ == *other.vector_;
        case Type::Map: return *map_ == *other.map_;
    }
    return false;
}

// Nested values are described recursively, giving for example {"a":[1,"x"]}. Only text and keys
// are quoted.
std::string Value::description() const {
    std::string out;
    switch (type_) {
        case Type::Null: return "null";
        case Type::String: appendQuoted(out, string_); return out;
        case Type::Vector:
            out = "[";
            for (size_t i = 0; i < vector_->size(); ++i) {
                if (i) out += ",";
                out += (*vector_)[i].description();
            }
            return out + "]";
        case Type::Map: {
            out = "{";
            bool first = true;
            for (const auto& [key, value] : *map_) {
                if (!first) out += ",";
                first = false;
                appendQuoted(out, key);
                out += ":" + value.description();
            }
            return out + "}";
        }
        default: return asString();
    }
}

}  // namespace engine
