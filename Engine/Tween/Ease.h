#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine {

// The shape of a tween's progress over time. OutQuad is the default of every tween. The back
// eases overshoot by the usual 1.70158; the elastic and bounce eases settle on the end value.
enum class Ease : uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    OutBounce,
};

namespace Easing {

constexpr Ease Default = Ease::OutQuad;

// The eased progress at t in [0, 1]: 0 at t = 0 and 1 at t = 1 (back and elastic eases leave
// [0, 1] in between). t outside [0, 1] is clamped.
float Evaluate(Ease ease, float t);

// By name, exactly as the enumerators are spelled ("OutBack"); nothing for an unknown name.
std::optional<Ease> Parse(std::string_view name);
std::string_view Name(Ease ease);

}  // namespace Easing
}  // namespace Engine
