/*
 * Exercises the small building blocks under the engine: weak references, events, the type
 * registry, random numbers and log capture. The tests share no fixture, but the random ones draw
 * through static calls on one shared generator, so they seed it first. The log test opens its
 * capture before it logs.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Event.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Type.h"

using namespace Engine;

TEST(Ref, TestsEmptyOnceItsObjectIsGoneButStillRemembersIt) {
    auto object = std::make_unique<Object>();
    Object* raw = object.get();
    Ref<Object> a(raw), b(raw);
    EXPECT_TRUE(a);
    object.reset();
    EXPECT_FALSE(a);
    EXPECT_EQ(a.get(), nullptr);
    // The remembered address serves for identity only. The object is already destroyed, so raw may
    // be compared here but not dereferenced.
    EXPECT_EQ(a.stale(), raw);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == nullptr);
}

TEST(Event, ListenersRunInTheOrderAddedAndCanBeRemoved) {
    Event<int> event;
    std::vector<int> calls;
    event.AddListener([&](int v) { calls.push_back(v); });
    // Removal goes by this id, so it has to be kept. The first call records 1 and 10, the second
    // only 2.
    const ListenerId second = event.AddListener([&](int v) { calls.push_back(v * 10); });
    event.Invoke(1);
    event.RemoveListener(second);
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 10, 2}));
}

TEST(Event, AListenerAddedDuringInvocationRunsNextTime) {
    Event<> event;
    int runs = 0;
    event.AddListener([&] {
        ++runs;
        // If the new listener ran within the same pass, runs would be 101 instead of 1.
        event.AddListener([&] { runs += 100; });
    });
    event.Invoke();
    EXPECT_EQ(runs, 1);
}

TEST(TypeRegistry, KnowsEngineTypesAndTheirBaseChain) {
    const TypeInfo* asset = TypeRegistry::Find("Asset");
    ASSERT_NE(asset, nullptr);
    EXPECT_TRUE(asset->IsA(Object::StaticType()));
    EXPECT_FALSE(Object::StaticType().IsA(*asset));
    EXPECT_EQ(TypeRegistry::Find("NoSuchType"), nullptr);
}

TEST(Random, RangesStayInsideTheirBounds) {
    Random::Seed(7);
    for (int i = 0; i < 2000; ++i) {
        const int n = Random::Range(2, 5);
        EXPECT_GE(n, 2);
        EXPECT_LT(n, 5);
        const float v = Random::Value();
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        // The small tolerance allows for rounding in the computed length.
        EXPECT_LE(glm::length(Random::InsideUnitCircle()), 1.0f + 1e-6f);
    }
    // An empty range gives its lower bound.
    EXPECT_EQ(Random::Range(3, 3), 3);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    Random::Seed(42);
    const int a = Random::Range(0, 1000000);
    Random::Seed(42);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

TEST(Log, ACaptureCollectsLinesWithTheirLevels) {
    LogCapture capture;
    Log::Info("hello");
    Log::Error("broken");
    EXPECT_TRUE(capture.Contains("hello"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}
