#pragma once
#include <vector>

#include "Engine/Core/Type.h"

namespace Engine {

struct GradientColorKey {
    Color color;  // its alpha is not used: alpha comes from the alpha keys
    float time = 0;
    static void Reflect(StructBuilder<GradientColorKey>& b);
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
    static void Reflect(StructBuilder<GradientAlphaKey>& b);
};

// Colour over a 0..1 span, blended linearly between keys and held beyond the first and last key.
// Keys may be given in any order. Without colour keys the colour is white; without alpha keys
// it is opaque. Authored as {"colorKeys": [{"color": [r, g, b], "time": 0}, ...],
// "alphaKeys": [{"alpha": 1, "time": 0}, ...]}.
struct Gradient {
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;

    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas = {});

    // Replaces the keys (kept in time order).
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    Color Evaluate(float t) const;

    static void Reflect(StructBuilder<Gradient>& b);
};

}  // namespace Engine
