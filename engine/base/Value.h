// The variant value of property lists and data rows: null, bool, integer, real, text, vector or map.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Vector, Map };

    Value() = default;
    Value(bool v) : type_(Type::Bool), int_(v) {}
    Value(int v) : type_(Type::Integer), int_(v) {}
    Value(long v) : type_(Type::Integer), int_(v) {}
    Value(long long v) : type_(Type::Integer), int_(v) {}
    Value(unsigned v) : type_(Type::Integer), int_(v) {}
    Value(float v) : type_(Type::Real), real_(v) {}
    Value(double v) : type_(Type::Real), real_(v) {}
    Value(const char* v) : type_(Type::String), string_(v ? v : "") {}
    Value(std::string v) : type_(Type::String), string_(std::move(v)) {}
    Value(ValueVector v);
    Value(ValueMap v);

    Value(const Value& other);
    Value(Value&& other) noexcept = default;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept = default;
    ~Value();

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }
    bool isString() const { return type_ == Type::String; }
    bool isVector() const { return type_ == Type::Vector; }
    bool isMap() const { return type_ == Type::Map; }

    // Conversions never fail: numbers read as either kind, texts parse like atoi/atof
    // (leading number, else 0), bools read as 0/1, and everything else reads 0, false or "".
    bool asBool() const;
    int asInt() const;
    int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;

    // Containers: a value of another type reads as an empty container.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();  // turns this value into a vector if it is not one
    ValueMap& asValueMap();        // turns this value into a map if it is not one

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // A short JSON-like text for logs and test failures.
    std::string description() const;

    static const Value Null;

private:
    Type type_ = Type::Null;
    int64_t int_ = 0;
    double real_ = 0;
    std::string string_;
    std::unique_ptr<ValueVector> vector_;
    std::unique_ptr<ValueMap> map_;
};

// map[key], or Value::Null when the map has no such key.
inline const Value& valueAt(const ValueMap& map, const std::string& key) {
    auto found = map.find(key);
    return found == map.end() ? Value::Null : found->second;
}

}  // namespace engine
