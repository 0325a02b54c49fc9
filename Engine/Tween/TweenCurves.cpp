/*
 * Computes jump heights and shake and punch offsets from their arguments alone, without state.
 * Shakes and punches are defined by one key per segment boundary, zero at both ends, and Blend
 * interpolates between neighbouring keys. A tween has to pass the same segment count and seed at
 * every write, or its curve changes shape midway.
 */
#include "Engine/Tween/TweenCurves.h"

#include <algorithm>
#include <cmath>

namespace Engine::TweenCurves {
namespace {

// A well-mixed number in [0, 1) from the shake's seed, the swing and the axis (no stored state,
// so a shake costs nothing to keep and repeats for a given seed).
float Hash01(uint32_t seed, uint32_t swing, uint32_t axis) {
    // swing * 3 + axis differs for every pair of swing and axis 0 to 2, so no two draws of a shake
    // share an input.
    uint64_t z = (static_cast<uint64_t>(seed) << 32) ^ (static_cast<uint64_t>(swing) * 3u + axis);
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the largest result stays below 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

// The key offsets of segment boundaries, blended linearly between them.
template <class Key>
Vector3 Blend(float progress, int segments, Key key) {
    const float u = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(segments);
    // At progress 1, u equals segments; the cap keeps j + 1 on the last key, with f at 1.
    const int j = std::min(static_cast<int>(u), segments - 1);
    const float f = u - static_cast<float>(j);
    const Vector3 a = key(j);
    const Vector3 b = key(j + 1);
    return a + (b - a) * f;
}

}  // namespace

float JumpArc(float progress, float power, int jumps) {
    if (progress <= 0.0f || progress >= 1.0f) return 0.0f;
    // With 2 jumps, progress 0.25 gives phase 0.5 and f 0.5, the top of the first arc.
    const float phase = progress * static_cast<float>(std::max(jumps, 1));
    const float f = phase - std::floor(phase);
    return 4.0f * power * f * (1.0f - f);
}

int Segments(int vibrato, float duration) {
    const float swings = std::round(static_cast<float>(vibrato) * std::max(duration, 0.0f));
    // One segment would have only the two zero keys and show nothing, hence at least 2.
    return static_cast<int>(std::clamp(swings, 2.0f, 10000.0f));
}

Vector3 ShakeOffset(float progress, const Vector3& strength, float randomness, int segments, uint32_t seed,
                    bool fadeOut) {
    segments = std::max(segments, 2);
    const float spread = std::clamp(randomness, 0.0f, 180.0f) * Math::Deg2Rad;
    return Blend(progress, segments, [&](int j) {
        if (j <= 0 || j >= segments) return Vector3(0);
        const float sign = (j % 2 == 1) ? 1.0f : -1.0f;
        const float fade = fadeOut ? static_cast<float>(segments - j) / static_cast<float>(segments) : 1.0f;
        Vector3 key(0);
        for (int axis = 0; axis < 3; ++axis) {
            if (strength[axis] == 0.0f) continue;
            const float angle = (Hash01(seed, static_cast<uint32_t>(j), static_cast<uint32_t>(axis)) * 2.0f - 1.0f) * spread;
            key[axis] = strength[axis] * sign * fade * std::cos(angle);
        }
        return key;
    });
}

Vector3 PunchOffset(float progress, const Vector3& punch, float elasticity, int segments) {
    segments = std::max(segments, 2);
    const float back = std::clamp(elasticity, 0.0f, 1.0f);
    return Blend(progress, segments, [&](int j) {
        if (j <= 0 || j >= segments) return Vector3(0);
        // Dividing by segments - 1 makes key 1 the full punch: 5 segments at elasticity 0.5 give
        // 1, -0.375, 0.5, -0.125.
        const float fade = static_cast<float>(segments - j) / static_cast<float>(segments - 1);
        const float sign = (j % 2 == 1) ? 1.0f : -back;
        return punch * (sign * fade);
    });
}

}  // namespace Engine::TweenCurves
