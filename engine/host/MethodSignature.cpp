// Parsing of JNI signatures into the kinds of HostValue.
#include "engine/host/MethodSignature.h"

#include <string_view>

namespace engine {

namespace {

constexpr std::string_view kStringType = "Ljava/lang/String;";

// Reads one type at pos and moves past it.
std::optional<MethodSignature::Kind> readType(std::string_view text, size_t& pos, bool allowVoid) {
    using Kind = MethodSignature::Kind;
    if (pos >= text.size()) return std::nullopt;
    switch (text[pos]) {
        case 'V':
            // Void is valid only as a result, so "(V)V" is refused.
            if (!allowVoid) return std::nullopt;
            ++pos;
            return Kind::Void;
        case 'Z':
            ++pos;
            return Kind::Boolean;
        case 'I':
            ++pos;
            return Kind::Int;
        case 'J':
            ++pos;
            return Kind::Long;
        case 'F':
            ++pos;
            return Kind::Float;
        case 'D':
            ++pos;
            return Kind::Double;
        case 'L':
            // Matches the whole type name including the semicolon. Any other class, or a text cut
            // off midway, compares unequal and fails.
            if (text.substr(pos, kStringType.size()) != kStringType) return std::nullopt;
            pos += kStringType.size();
            return Kind::String;
        default:
            return std::nullopt;
    }
}

// Gives the position of the matching alternative in HostValue, with Void as monostate at 0.
// Reordering the variant requires changing these numbers, or accepts and isResult would compare
// the wrong types.
size_t kindIndex(MethodSignature::Kind kind) {
    switch (kind) {
        case MethodSignature::Kind::Void:
            return 0;
        case MethodSignature::Kind::Boolean:
            return 1;
        case MethodSignature::Kind::Int:
            return 2;
        case MethodSignature::Kind::Long:
            return 3;
        case MethodSignature::Kind::Float:
            return 4;
        case MethodSignature::Kind::Double:
            return 5;
        case MethodSignature::Kind::String:
            return 6;
    }
    return 0;
}

}  // namespace

// Walks the text once. For "(Ljava/lang/String;II)V" pos goes from 1 to 19 after the String, then
// 20 and 21 after the ints; it steps over the ")" to 22, and reading "V" ends at 23, the full
// length.
std::optional<MethodSignature> MethodSignature::parse(const std::string& signature) {
    std::string_view text = signature;
    if (text.empty() || text[0] != '(') return std::nullopt;
    MethodSignature parsed;
    size_t pos = 1;
    while (pos < text.size() && text[pos] != ')') {
        auto kind = readType(text, pos, false);
        if (!kind) return std::nullopt;
        parsed.parameters_.push_back(*kind);
    }
    // The text ended before a closing parenthesis.
    if (pos >= text.size()) return std::nullopt;
    ++pos;
    auto result = readType(text, pos, true);
    // Trailing characters make the signature invalid, so "()VI" fails although "()V" was read.
    if (!result || pos != text.size()) return std::nullopt;
    parsed.result_ = *result;
    return parsed;
}

// Kinds must be equal, with no widening: an int32_t does not fit a "J" parameter, nor a float a
// "D".
bool MethodSignature::accepts(const HostArgs& args) const {
    if (args.size() != parameters_.size()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].index() != kindIndex(parameters_[i])) return false;
    }
    return true;
}

bool MethodSignature::isResult(const HostValue& value) const {
    return value.index() == kindIndex(result_);
}

}  // namespace engine
