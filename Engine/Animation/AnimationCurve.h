#pragma once
#include <vector>

#include "Engine/Core/Type.h"

namespace Engine {

// One key of a curve. The tangent says how the curve leaves and reaches the key:
//   Linear    straight towards the neighbouring key
//   Smooth    with the slope between its two neighbours (flat at the first and last key)
//   Constant  holds the key's value until the next key (a step)
struct Keyframe {
    enum class Tangent { Linear, Smooth, Constant };

    float time = 0;
    float value = 0;
    Tangent tangent = Tangent::Linear;

    static void Reflect(StructBuilder<Keyframe>& b);
};

// A float over time given by keys; authored as {"keys": [{"time": 0, "value": 1}, ...]}.
// Before the first key it holds the first value, after the last key the last value.
struct AnimationCurve {
    std::vector<Keyframe> keys;

    // Puts the keys in time order (authored keys may come in any order).
    void Sort();
    // The value at time t; the keys must be in time order. No keys: 0.
    float Evaluate(float t) const;

    static AnimationCurve Linear(float startTime, float startValue, float endTime, float endValue);
    static void Reflect(StructBuilder<AnimationCurve>& b);
};

}  // namespace Engine
