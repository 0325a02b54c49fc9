/*
 * Checks Gradient::Evaluate against hand-computed colours between, at and outside the keys, with
 * keys listed in either order and with colour and alpha keys kept apart.
 */
#include <gtest/gtest.h>

#include "Engine/Particles/Gradient.h"

using namespace Engine;

namespace {

// Compares each channel within 1e-5, since interpolated floats rarely match a decimal literal
// exactly.
bool Near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f && std::abs(a.a - b.a) < 1e-5f;
}

TEST(Gradient, EvaluatesBetweenAndBeyondItsKeysInAnyOrder) {
    const Color dark{0, 0, 0.5f, 1}, light{0.2f, 0.2f, 0.6f, 1};
    Gradient twoKeys;
    // At t 0.5 the fraction is (0.5 - 0.2) / (0.8 - 0.2) = 0.5, so red is 0.1 and blue 0.55.
    twoKeys.colorKeys = {{dark, 0.2f}, {light, 0.8f}};
    Gradient listedBackwards;  // as authored, not sorted
    listedBackwards.colorKeys = {{light, 1}, {dark, 0}};
    Gradient fading;
    fading.colorKeys = {{Color::White(), 0}};
    fading.alphaKeys = {{1, 0}, {0, 1}};
    const Gradient sorted({{light, 1}, {dark, 0}});
    struct Case {
        const char* what;
        // The Gradient{} temporary in the last case lives as long as the array, because
        // brace-initialising an aggregate extends it.
        const Gradient& gradient;
        float t;
        Color expected;
    };
    const Case cases[] = {
        {"half-way between keys", twoKeys, 0.5f, {0.1f, 0.1f, 0.55f, 1}},
        {"at a key", twoKeys, 0.8f, light},
        {"before the first key", twoKeys, 0.0f, dark},
        {"after the last key", twoKeys, 1.0f, light},
        {"keys out of order", listedBackwards, 0.25f, {0.05f, 0.05f, 0.525f, 1}},
        {"keys sorted by SetKeys", sorted, 0.75f, {0.15f, 0.15f, 0.575f, 1}},
        {"alpha keys fade", fading, 0.25f, {1, 1, 1, 0.75f}},
        {"no keys at all", Gradient{}, 0.5f, Color::White()},
    };
    for (const Case& c : cases) EXPECT_TRUE(Near(c.gradient.Evaluate(c.t), c.expected)) << c.what;
    EXPECT_FLOAT_EQ(sorted.colorKeys.front().time, 0);
}

TEST(Gradient, WithoutAlphaKeysColoursStayOpaqueWhateverTheKeyColoursAlpha) {
    Gradient g;
    // Blending these alphas would give 0.18 at t 0.4; the result must be 1.
    g.colorKeys = {{{1, 0, 0, 0.1f}, 0}, {{0, 0, 1, 0.3f}, 1}};
    for (float t : {0.0f, 0.4f, 1.0f}) EXPECT_FLOAT_EQ(g.Evaluate(t).a, 1) << t;
}

}  // namespace
