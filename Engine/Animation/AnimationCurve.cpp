/*
 * Turns sparse keys into a continuous value by piecewise cubic Hermite interpolation. Evaluate
 * finds the pair of keys around t by binary search and neither sorts nor checks them, so Sort has
 * to run first on keys that may be out of order.
 */
#include "Engine/Animation/AnimationCurve.h"

#include <algorithm>

namespace Engine {

void Keyframe::Reflect(StructBuilder<Keyframe>& b) {
    EnumNames<Tangent>::Entries() = {{"Linear", Tangent::Linear}, {"Smooth", Tangent::Smooth}, {"Constant", Tangent::Constant}};
    b.Field("time", &Keyframe::time).Field("value", &Keyframe::value).Field("tangent", &Keyframe::tangent);
}

void AnimationCurve::Reflect(StructBuilder<AnimationCurve>& b) { b.Field("keys", &AnimationCurve::keys); }

void AnimationCurve::Sort() {
    // Stable, so keys sharing a time keep their authored order; between the curve's ends, the last
    // of them gives the value at that exact time.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float startTime, float startValue, float endTime, float endValue) {
    return AnimationCurve{{{startTime, startValue, Keyframe::Tangent::Linear}, {endTime, endValue, Keyframe::Tangent::Linear}}};
}

namespace {
// The slope at a smooth key: the central difference of its neighbours, flat at either end.
float SmoothSlope(const std::vector<Keyframe>& keys, size_t i) {
    if (i == 0 || i + 1 >= keys.size()) return 0;
    const float span = keys[i + 1].time - keys[i - 1].time;
    return span > 0 ? (keys[i + 1].value - keys[i - 1].value) / span : 0;
}
}  // namespace

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The returns above leave t strictly between the first and last times, so a later key exists
    // and b is at least 1.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float time, const Keyframe& k) { return time < k.time; });
    const size_t b = static_cast<size_t>(next - keys.begin());
    const size_t a = b - 1;
    const Keyframe& ka = keys[a];
    const Keyframe& kb = keys[b];
    const float span = kb.time - ka.time;
    if (ka.tangent == Keyframe::Tangent::Constant || span <= 0) return ka.value;

    // Cubic Hermite between the two keys; two linear ends give a straight line.
    const float s = (t - ka.time) / span;
    const float chord = kb.value - ka.value;
    // Slopes are per unit of time while s runs from 0 to 1, hence the factor span. From a linear
    // key (0, 0) to a final smooth key (1, 90), ma is 90 and mb is 0, which gives 56.25 at t =
    // 0.5.
    const float ma = ka.tangent == Keyframe::Tangent::Smooth ? SmoothSlope(keys, a) * span : chord;
    const float mb = kb.tangent == Keyframe::Tangent::Smooth ? SmoothSlope(keys, b) * span : chord;
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * ka.value + (s3 - 2 * s2 + s) * ma + (-2 * s3 + 3 * s2) * kb.value + (s3 - s2) * mb;
}

}  // namespace Engine
