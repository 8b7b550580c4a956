// The typed field checks of the data rules and the paths their problems are reported at.
#include "common/DataChecker.h"

#include <cmath>
#include <map>
#include <regex>

namespace common {

using engine::Value;
using engine::ValueVector;

namespace datacheck {

std::string shown(const Value& value) {
    std::string text = value.description();
    if (text.size() <= 72) return text;
    // 69 bytes and three dots make 72, the same limit as an uncut text. If the byte at the cut
    // continues a UTF-8 letter, the cut moves back to that letter's first byte and drops the
    // letter whole.
    size_t cut = 69;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole letters
    return text.substr(0, cut) + "...";
}

// An empty path stands for the root, so the key gets no leading dot: "" and "id" give "id", while
// "enemies" and "hp" give "enemies.hp".
std::string sub(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

std::string sub(const std::string& path, size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// A real such as 3.0 counts as whole, 3.5 does not. The finite test is needed because infinity
// equals its own floor.
bool isWhole(const Value& value) {
    return value.type() == Value::Type::Integer ||
           (value.type() == Value::Type::Real && std::isfinite(value.asDouble()) &&
            value.asDouble() == std::floor(value.asDouble()));
}

// NaN has to stop here: it compares false with any bound, so atLeast would let it through.
bool isNumber(const Value& value) {
    return value.isNumber() && std::isfinite(value.asDouble());
}

// The result points into row and must not be used after row is changed or destroyed. A row that is
// no dictionary gives null, just like a missing key.
const Value* find(const Value& row, const char* key) {
    if (!row.isMap()) return nullptr;
    auto it = row.asValueMap().find(key);
    return it == row.asValueMap().end() ? nullptr : &it->second;
}

std::vector<char> placeholders(const std::string& text) {
    // Built once, as compiling a regex is slow. Group 1 catches only the conversion letter, after
    // position, flags, width, precision and length: "%1$03d" yields 'd'. "%%" is matched as a
    // unit, so the "d" of "%%d" is not taken for a conversion. A space is a printf flag, so "50%
    // damage" does yield 'd'.
    static const std::regex kConversion(
        R"(%(?:\d+\$)?[-+ #0']*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|L|q|j|z|t)?([diouxXeEfFgGaAcspn%]))");
    std::vector<char> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kConversion); it != std::sregex_iterator();
         ++it)
        if ((*it)[1].str() != "%") found.push_back((*it)[1].str()[0]);
    return found;
}

}  // namespace datacheck

using namespace datacheck;

void DataChecker::fail(const std::string& path, const std::string& what) {
    problems_.push_back(file_ + ": " + (path.empty() ? "root" : path) + ": " + what);
}

const Value* DataChecker::field(const Value& row, const std::string& path, const char* key, Kind kind,
                                bool optional) {
    if (!row.isMap()) return nullptr;
    const Value* value = find(row, key);
    if (!value) {
        // A missing key is reported at the row, a wrong type further down at the key itself.
        if (!optional) fail(path, std::string("key \"") + key + "\" is missing");
        return nullptr;
    }
    struct Expectation {
        bool (*holds)(const Value&);
        const char* name;
    };
    // Indexed by the value of Kind, so the entries must keep the order Whole, Number, Text, Dict,
    // List. A new kind needs its entry at the same place.
    static const Expectation kExpectations[] = {
        {isWhole, "a whole number"},
        {isNumber, "a number"},
        {[](const Value& v) { return v.isString(); }, "a string"},
        {[](const Value& v) { return v.isMap(); }, "a dictionary"},
        {[](const Value& v) { return v.isVector(); }, "an array"},
    };
    const Expectation& expected = kExpectations[static_cast<int>(kind)];
    if (!expected.holds(*value)) {
        fail(sub(path, key), std::string("expected ") + expected.name + ", found " + shown(*value));
        return nullptr;
    }
    return value;
}

// The bound itself passes. Null also comes back for a missing or wrong-typed field, which field()
// has reported by then, so one value gives one problem at most.
const Value* DataChecker::atLeast(const Value& row, const std::string& path, const char* key, double bound) {
    const Value* value = field(row, path, key, Kind::Number);
    if (value && value->asDouble() < bound) {
        fail(sub(path, key), "must not be below " + Value(bound).asString() + ", found " + shown(*value));
        return nullptr;
    }
    return value;
}

// Divisors, intervals and durations: zero would divide by zero or spin a schedule.
const Value* DataChecker::aboveZero(const Value& row, const std::string& path, const char* key) {
    // As in atLeast, a field that fails the kind check is reported there and not a second time
    // here.
    const Value* value = field(row, path, key, Kind::Number);
    if (value && !(value->asDouble() > 0)) {
        fail(sub(path, key), "must be above 0, found " + shown(*value));
        return nullptr;
    }
    return value;
}

// Each row keeps its position in the original array, so paths stay right when elements before it
// were skipped. The rows point into list, which must outlive them.
std::vector<DataChecker::Row> DataChecker::rows(const Value& list, const std::string& path) {
    std::vector<Row> out;
    if (!list.isVector()) {
        fail(path, "expected an array, found " + shown(list));
        return out;
    }
    const ValueVector& items = list.asValueVector();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].isMap())
            out.push_back({i, &items[i]});
        else
            fail(sub(path, i), "expected a dictionary, found " + shown(items[i]));
    }
    return out;
}

// No search for gaps is needed: n different ids inside a range of n numbers fill it completely.
// With first 1 and the ids 1, 2, 4 the range is 1-3, so the gap at 3 shows up as 4 being outside.
void DataChecker::idRun(const std::vector<Row>& rows, long long first, const std::string& what) {
    std::map<long long, size_t> seen;
    const long long last = first + static_cast<long long>(rows.size()) - 1;
    for (const Row& row : rows) {
        const Value* id = find(*row.value, "id");
        if (!id || !isWhole(*id)) continue;  // reported by the field check
        const long long value = id->asInt64();
        const std::string place = sub("", row.index);
        // emplace keeps the first entry, so a third use of an id also names the row that had it
        // first.
        auto [it, fresh] = seen.emplace(value, row.index);
        if (!fresh)
            fail(place, "id " + std::to_string(value) + " is used twice (also at [" +
                            std::to_string(it->second) + "])");
        if (value < first || value > last)
            fail(place, "id " + std::to_string(value) + " is outside " + std::to_string(first) + "-" +
                            std::to_string(last) + ": the " + what + " are counted through by id");
    }
}

void DataChecker::format(const std::string& path, const Value* text, Placeholder expected) {
    if (!text || !text->isString()) return;
    const std::vector<char> found = placeholders(text->asString());
    bool ok = false;
    const char* need = "";
    switch (expected) {
        case Placeholder::None:
            ok = found.empty();
            need = "no placeholder";
            break;
        case Placeholder::Text:
            // Compares the whole list, so a second placeholder fails as much as a wrong letter.
            ok = found == std::vector<char>{'s'};
            need = "exactly one %s";
            break;
        case Placeholder::Integer:
            ok = found.size() == 1 && (found[0] == 'd' || found[0] == 'i');
            need = "exactly one integer placeholder (%d)";
            break;
    }
    if (ok) return;
    std::string list;
    // Two finds such as 's' and 'd' are shown as ['%s', '%d'].
    for (char c : found) list += std::string(list.empty() ? "" : ", ") + "'%" + c + "'";
    fail(path, std::string("expected ") + need + ", found " + (found.empty() ? "none" : "[" + list + "]"));
}

}  // namespace common
