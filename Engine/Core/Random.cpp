#include "Engine/Core/Random.h"

#include <cmath>
#include <numbers>
#include <random>

namespace Engine {
namespace {
std::mt19937_64& Generator() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}
}  // namespace

void Random::Seed(uint64_t seed) { Generator().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    return min + (max - min) * Value();
}

float Random::Value() {
    // 24 random bits give every float step in [0, 1], both ends included.
    return static_cast<float>(Generator()() >> 40) / static_cast<float>((1u << 24) - 1);
}

glm::vec2 Random::InsideUnitCircle() {
    const float angle = Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float radius = std::sqrt(Value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace Engine
