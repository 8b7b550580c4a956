// Easing curves shared by ease actions, scene-file timelines and armature movements.
#pragma once

#include <cmath>
#include <optional>
#include <string_view>

namespace engine {

enum class Easing { Linear, Instant, In, Out, InOut, BackOut, ElasticOut };

inline std::optional<Easing> easingFromName(std::string_view name) {
    if (name == "linear") return Easing::Linear;
    if (name == "instant") return Easing::Instant;
    if (name == "in") return Easing::In;
    if (name == "out") return Easing::Out;
    if (name == "inOut") return Easing::InOut;
    if (name == "backOut") return Easing::BackOut;
    if (name == "elasticOut") return Easing::ElasticOut;
    return std::nullopt;
}

// Maps progress t in [0, 1] through the curve; 0 and 1 map to themselves.
inline float applyEasing(Easing easing, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (easing) {
        case Easing::Linear:
            return t;
        case Easing::Instant:
            return 0;  // holds the previous key until the segment ends
        case Easing::In:
            return t * t;
        case Easing::Out:
            return t * (2 - t);
        case Easing::InOut:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Easing::BackOut: {
            constexpr float s = 1.70158f;
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Easing::ElasticOut: {
            constexpr float period = 0.3f;
            return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * (2 * 3.14159265f) / period) + 1;
        }
    }
    return t;
}

}  // namespace engine
