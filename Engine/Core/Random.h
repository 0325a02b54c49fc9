#pragma once
#include <cstdint>
#include <glm/vec2.hpp>

namespace Engine {

// The uniform random generator the game draws from; one stream per process, seedable for
// reproducible runs.
class Random {
public:
    static void Seed(uint64_t seed);
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [min, max].
    static float Range(float min, float max);
    // A float in [0, 1].
    static float Value();
    // A point inside the circle of radius 1.
    static glm::vec2 InsideUnitCircle();
};

}  // namespace Engine
