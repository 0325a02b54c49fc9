#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <vector>

#include "Engine/Core/Random.h"

using namespace Engine;

// The raw generator is the standard's Mersenne Twister: its 10000th output from the default seed
// is fixed by the C++ standard, so every platform's stream starts from the same numbers.
TEST(Random, TheRawStreamIsTheStandardMersenneTwister) {
    RandomStream stream;
    uint64_t x = 0;
    for (int i = 0; i < 10000; ++i) x = stream.Next();
    EXPECT_EQ(x, 9981545732273789042ull);
}

// These numbers are what every build must draw for seed 7; a change of mapping (for instance a
// standard library distribution) changes them, and with them the game of a seed on some platform.
TEST(Random, RangesShufflesAndPicksOfOneSeedAreFixed) {
    RandomStream stream(7);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i) ints.push_back(stream.Range(0, 10));
    std::vector<float> floats;
    for (int i = 0; i < 3; ++i) floats.push_back(stream.Range(-1.0f, 1.0f));
    std::array<int, 6> order{0, 1, 2, 3, 4, 5};
    stream.Shuffle(std::span(order));
    const int* picked = stream.Pick(std::span<const int>(order));
    ASSERT_NE(picked, nullptr);

    EXPECT_EQ(ints, (std::vector<int>{5, 0, 8, 6, 1, 8}));
    EXPECT_EQ(floats, (std::vector<float>{0.665045977f, 0.801421046f, -0.485683858f}));
    EXPECT_EQ(order, (std::array<int, 6>{3, 5, 0, 4, 1, 2}));
    EXPECT_EQ(*picked, 3);
}

TEST(Random, IntegerRangesAreUniformAndStayInside) {
    RandomStream stream(11);
    std::map<int, int> counts;
    for (int i = 0; i < 30000; ++i) ++counts[stream.Range(-1, 2)];
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts.begin()->first, -1);
    EXPECT_EQ(counts.rbegin()->first, 1);
    for (const auto& [value, count] : counts) EXPECT_NEAR(count, 10000, 400) << value;
}

TEST(Random, EmptyAndExtremeRanges) {
    RandomStream stream(3);
    EXPECT_EQ(stream.Range(5, 5), 5);
    EXPECT_EQ(stream.Range(5, 3), 5);
    EXPECT_EQ(stream.Range(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(stream.Below(0), 0u);
    EXPECT_EQ(stream.Below(1), 0u);
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 64; ++i) {
        const int v = stream.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
    for (int i = 0; i < 1000; ++i) {
        const float f = stream.Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}

TEST(Random, ShuffleGivesEveryOrderAndPickEveryItem) {
    RandomStream stream(5);
    std::map<std::array<int, 3>, int> orders;
    for (int i = 0; i < 6000; ++i) {
        std::array<int, 3> items{1, 2, 3};
        stream.Shuffle(std::span(items));
        ++orders[items];
    }
    ASSERT_EQ(orders.size(), 6u);
    for (const auto& [order, count] : orders) EXPECT_NEAR(count, 1000, 150);

    std::vector<int> none;
    EXPECT_EQ(stream.Pick(std::span(none)), nullptr);
    std::vector<int> items{4, 5, 6};
    std::map<int, int> picks;
    for (int i = 0; i < 3000; ++i) ++picks[*Random::Pick(items)];
    EXPECT_EQ(picks.size(), 3u);
}
