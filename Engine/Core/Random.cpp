#include "Engine/Core/Random.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace Engine {

uint64_t RandomStream::Below(uint64_t bound) {
    if (bound == 0) return 0;
    // Outputs below 2^64 mod bound are drawn again, so the remainder is exactly uniform.
    const uint64_t rejectBelow = (0 - bound) % bound;
    uint64_t x = Next();
    while (x < rejectBelow) x = Next();
    return x % bound;
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(Below(span)));
}

float RandomStream::Range(float min, float max) {
    if (!(max > min)) return min;
    return min + (max - min) * Value();
}

float RandomStream::Value() {
    // 24 random bits give every float step in [0, 1], both ends included; every step of the
    // division is exact in binary floating point, so all platforms agree.
    return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

glm::vec2 RandomStream::InsideUnitCircle() {
    const float angle = Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float radius = std::sqrt(Value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

RandomStream& Random::Stream() {
    static RandomStream stream{std::random_device{}()};
    return stream;
}

}  // namespace Engine
