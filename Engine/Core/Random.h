#pragma once
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <utility>
#include <glm/vec2.hpp>

namespace Engine {

// A stream of random numbers whose every result is defined here on the raw 64-bit output of
// the Mersenne Twister (whose sequence the C++ standard fixes), never through the standard
// library's distributions or shuffle, whose mappings differ between standard libraries. So one
// seed gives the same game on the desktop, in the browser and on a phone.
class RandomStream {
public:
    explicit RandomStream(uint64_t seed = 5489u) : _generator(seed) {}

    void Seed(uint64_t seed) { _generator.seed(seed); }
    // The generator's next raw output.
    uint64_t Next() { return _generator(); }
    // An integer in [0, bound), every value equally likely; 0 when bound is 0.
    uint64_t Below(uint64_t bound);
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // A float in [min, max]; min when the range is empty.
    float Range(float min, float max);
    // A float in [0, 1], both ends included.
    float Value();
    // A point inside the circle of radius 1.
    glm::vec2 InsideUnitCircle();

    // Puts the items in a random order (Fisher-Yates from the back, one Below per position).
    template <class T, size_t N>
    void Shuffle(std::span<T, N> items) {
        for (size_t i = items.size(); i > 1; --i) {
            const size_t j = static_cast<size_t>(Below(i));
            if (j != i - 1) std::swap(items[i - 1], items[j]);
        }
    }
    // One of the items, each equally likely; nullptr when there are none.
    template <class T, size_t N>
    T* Pick(std::span<T, N> items) {
        return items.empty() ? nullptr : &items[static_cast<size_t>(Below(items.size()))];
    }

private:
    std::mt19937_64 _generator;
};

// The process-wide stream the game draws from, seedable for reproducible runs.
class Random {
public:
    static RandomStream& Stream();
    static void Seed(uint64_t seed) { Stream().Seed(seed); }
    static int Range(int minInclusive, int maxExclusive) { return Stream().Range(minInclusive, maxExclusive); }
    static float Range(float min, float max) { return Stream().Range(min, max); }
    static float Value() { return Stream().Value(); }
    static glm::vec2 InsideUnitCircle() { return Stream().InsideUnitCircle(); }
    template <class Container>
    static void Shuffle(Container& items) {
        Stream().Shuffle(std::span(items));
    }
    template <class Container>
    static auto Pick(Container& items) {
        return Stream().Pick(std::span(items));
    }
};

}  // namespace Engine
