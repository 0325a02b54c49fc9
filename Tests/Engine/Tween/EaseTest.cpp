/*
 * Compares the easing library with formulas written out here. The table pairs each ease with its
 * formula, and the tests run through it to check values, exact ends and names. Separate tests
 * cover the size of the back overshoot, names that must be refused and progress outside 0 to 1. An
 * ease missing from the table is not compared with a formula, so a new one needs a row here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "Engine/Tween/Ease.h"

using namespace Engine;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float C1 = 1.70158f;  // the usual back overshoot
// The in-out form uses a larger overshoot, about 2.595, because each half covers only half the
// range.
constexpr float C2 = C1 * 1.525f;
// One more than C1, so that C3 - C1 is 1 and the InBack formula ends at 1.
constexpr float C3 = C1 + 1.0f;

float Bounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    // The first arc rises to exactly 1 at t = 1 / 2.75, about 0.364, since 7.5625 is 2.75 squared.
    // The later arcs are the rebounds.
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return n * (t -= 1.5f / d) * t + 0.75f;
    if (t < 2.5f / d) return n * (t -= 2.25f / d) * t + 0.9375f;
    return n * (t -= 2.625f / d) * t + 0.984375f;
}

struct EaseCase {
    Ease ease;
    // A std::function holds both the lambdas and the plain function Bounce.
    std::function<float(float)> formula;
};

// The textbook formulas, written out independently of the library that computes them.
const EaseCase Cases[] = {
    {Ease::Linear, [](float t) { return t; }},
    {Ease::InQuad, [](float t) { return t * t; }},
    {Ease::OutQuad, [](float t) { return 1 - (1 - t) * (1 - t); }},
    {Ease::InOutQuad, [](float t) { return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2; }},
    {Ease::InCubic, [](float t) { return t * t * t; }},
    {Ease::OutCubic, [](float t) { return 1 - std::pow(1 - t, 3.0f); }},
    {Ease::InOutCubic, [](float t) { return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2; }},
    {Ease::InQuart, [](float t) { return std::pow(t, 4.0f); }},
    {Ease::OutQuart, [](float t) { return 1 - std::pow(1 - t, 4.0f); }},
    {Ease::InOutQuart, [](float t) { return t < 0.5f ? 8 * std::pow(t, 4.0f) : 1 - std::pow(-2 * t + 2, 4.0f) / 2; }},
    {Ease::InQuint, [](float t) { return std::pow(t, 5.0f); }},
    {Ease::OutQuint, [](float t) { return 1 - std::pow(1 - t, 5.0f); }},
    {Ease::InOutQuint, [](float t) { return t < 0.5f ? 16 * std::pow(t, 5.0f) : 1 - std::pow(-2 * t + 2, 5.0f) / 2; }},
    {Ease::InSine, [](float t) { return 1 - std::cos(t * Pi / 2); }},
    {Ease::OutSine, [](float t) { return std::sin(t * Pi / 2); }},
    {Ease::InOutSine, [](float t) { return -(std::cos(Pi * t) - 1) / 2; }},
    {Ease::InExpo, [](float t) { return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10); }},
    {Ease::OutExpo, [](float t) { return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t); }},
    {Ease::InOutExpo,
     [](float t) {
         // The power never reaches zero: at t = 0 the first half would give 2^-10 / 2, about
         // 0.0005, so the ends are returned as they are.
         if (t == 0 || t == 1) return t;
         return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
     }},
    {Ease::InCirc, [](float t) { return 1 - std::sqrt(1 - t * t); }},
    {Ease::OutCirc, [](float t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
    {Ease::InOutCirc,
     [](float t) {
         // Each half keeps its root real, and both give 0.5 where they meet at t = 0.5.
         return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
     }},
    {Ease::InBack, [](float t) { return C3 * t * t * t - C1 * t * t; }},
    {Ease::OutBack, [](float t) { return 1 + C3 * std::pow(t - 1, 3.0f) + C1 * std::pow(t - 1, 2.0f); }},
    {Ease::InOutBack,
     [](float t) {
         return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((C2 + 1) * 2 * t - C2)) / 2
                         : (std::pow(2 * t - 2, 2.0f) * ((C2 + 1) * (t * 2 - 2) + C2) + 2) / 2;
     }},
    {Ease::InElastic,
     [](float t) {
         // Without this, t = 0 would give about -0.0005 instead of 0.
         if (t == 0 || t == 1) return t;
         return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * Pi / 3));
     }},
    {Ease::OutElastic,
     [](float t) {
         // Here it is the far end that would miss, with about 1.0005 at t = 1.
         if (t == 0 || t == 1) return t;
         return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * Pi / 3)) + 1;
     }},
    {Ease::InOutElastic,
     [](float t) {
         if (t == 0 || t == 1) return t;
         const float c5 = 2 * Pi / 4.5f;
         // At t = 0.5 the sine is -1 and the power is 1, so both halves give 0.5 and the curve has
         // no jump.
         return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                         : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
     }},
    {Ease::OutBounce, Bounce},
};

TEST(Eases, MatchTheirFormulasAndLandExactlyOnTheirEnds) {
    for (const EaseCase& c : Cases) {
        const std::string name(Easing::Name(c.ease));
        // The ends are compared exactly, because an animation has to finish on its target value.
        // The points between allow for float rounding.
        EXPECT_EQ(Easing::Evaluate(c.ease, 0.0f), 0.0f) << name;
        EXPECT_EQ(Easing::Evaluate(c.ease, 1.0f), 1.0f) << name;
        for (float t : {0.1f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.9f})
            EXPECT_NEAR(Easing::Evaluate(c.ease, t), c.formula(t), 1e-4f) << name << " at " << t;
    }
}

TEST(Eases, BackOvershootsByTheUsualAmount) {
    // With an overshoot of 1.70158 the OutBack curve peaks about 10% past the end.
    float peak = 0;
    // The peak lies near t = 0.58, and steps of 0.001 come close enough to it for the tolerance.
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, Easing::Evaluate(Ease::OutBack, i / 1000.0f));
    EXPECT_NEAR(peak, 1.0998f, 1e-3f);
    // InBack first pulls back below its start: at 0.3 the formula gives about -0.08.
    EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.3f), 0.0f);
}

TEST(Eases, AreFoundByTheirNamesOnly) {
    for (const EaseCase& c : Cases) EXPECT_EQ(Easing::Parse(Easing::Name(c.ease)), c.ease);
    EXPECT_EQ(Easing::Parse("OutBack"), Ease::OutBack);
    // Case matters, and a name that is not known gives an empty result, not the default ease.
    EXPECT_FALSE(Easing::Parse("outback").has_value());
    EXPECT_FALSE(Easing::Parse("").has_value());
    EXPECT_FALSE(Easing::Parse("InBounce").has_value());
    EXPECT_EQ(Easing::Default, Ease::OutQuad);
}

TEST(Eases, ClampProgressOutsideTheUnitRange) {
    // Unclamped, the OutBack formula would give about -4.3 here, and InCubic at 2 would give 8.
    EXPECT_EQ(Easing::Evaluate(Ease::OutBack, -0.5f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(Ease::InCubic, 2.0f), 1.0f);
}

}  // namespace
