// A JNI method signature such as "(Ljava/lang/String;II)V", reduced to the kinds the host can pass:
// both back ends check the arguments against it, since a mismatch through JNI would corrupt the call.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/host/StaticMethodHost.h"

namespace engine {

class MethodSignature {
public:
    enum class Kind { Void, Boolean, Int, Long, Float, Double, String };

    // nullopt for a malformed signature or one with a type the host cannot carry (arrays, objects
    // other than java.lang.String, byte, char, short).
    static std::optional<MethodSignature> parse(const std::string& signature);

    const std::vector<Kind>& parameters() const { return parameters_; }
    Kind result() const { return result_; }

    // True when args match the parameters one for one, in kind.
    bool accepts(const HostArgs& args) const;
    // True when value is of the result's kind (monostate for Void).
    bool isResult(const HostValue& value) const;

private:
    std::vector<Kind> parameters_;
    Kind result_ = Kind::Void;
};

}  // namespace engine
