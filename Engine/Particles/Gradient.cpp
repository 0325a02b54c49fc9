/*
 * Evaluates colour and alpha as two separate key tracks. Evaluate runs Blend once per track and
 * joins the results. SetKeys sorts the keys, but Blend does not depend on that, because the key
 * vectors are public and can be filled without it.
 */
#include "Engine/Particles/Gradient.h"

#include <algorithm>

namespace Engine {

void GradientColorKey::Reflect(StructBuilder<GradientColorKey>& b) {
    b.Field("color", &GradientColorKey::color).Field("time", &GradientColorKey::time);
}

void GradientAlphaKey::Reflect(StructBuilder<GradientAlphaKey>& b) {
    b.Field("alpha", &GradientAlphaKey::alpha).Field("time", &GradientAlphaKey::time);
}

void Gradient::Reflect(StructBuilder<Gradient>& b) {
    b.Field("colorKeys", &Gradient::colorKeys).Field("alphaKeys", &Gradient::alphaKeys);
}

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    SetKeys(std::move(colors), std::move(alphas));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
    const auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    // Stable, so keys that share a time keep the order they were given in, which decides between
    // them in Blend.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), byTime);
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), byTime);
}

namespace {
// The keys just before (at or below t) and just after t, found in any key order.
template <class Key, class Value, class Mix>
Value Blend(const std::vector<Key>& keys, float t, Value none, Value (*value)(const Key&), Mix mix) {
    const Key* before = nullptr;
    const Key* after = nullptr;
    for (const Key& key : keys) {
        if (key.time <= t) {
            // The strict comparisons let the first of several keys with the same time win, on both
            // sides of t.
            if (!before || key.time > before->time) before = &key;
        } else if (!after || key.time < after->time) {
            after = &key;
        }
    }
    if (!before && !after) return none;
    if (!before) return value(*after);
    if (!after) return value(*before);
    // Here before->time <= t < after->time. Keys at 0.2 and 0.6 with t = 0.3 give a span of 0.4
    // and a share of 0.25, a quarter of the way to the later key.
    const float span = after->time - before->time;
    return mix(value(*before), value(*after), span > 0 ? (t - before->time) / span : 0.0f);
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    const Color rgb = Blend<GradientColorKey, Color>(
        colorKeys, t, Color::White(), [](const GradientColorKey& k) { return k.color; },
        [](const Color& a, const Color& b, float s) { return Color::Lerp(a, b, s); });
    const float alpha = Blend<GradientAlphaKey, float>(
        alphaKeys, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; }, [](float a, float b, float s) { return a + (b - a) * s; });
    return {rgb.r, rgb.g, rgb.b, alpha};
}

}  // namespace Engine
