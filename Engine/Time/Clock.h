#pragma once
#include <cstdint>

namespace Engine {

// The frame clock. The main loop advances it once per frame with the real time that passed
// (measured, or a fixed step in tests and headless runs, so that runs repeat exactly).
class Clock {
public:
    static constexpr float MaximumDeltaTime = 1.0f / 3.0f;
    static constexpr float FixedDeltaTime = 0.02f;

    void Advance(double realSeconds);

    float deltaTime() const { return _deltaTime; }
    float unscaledDeltaTime() const { return _unscaledDeltaTime; }
    double time() const { return _time; }
    double unscaledTime() const { return _unscaledTime; }
    double realtimeSinceStartup() const { return _realtime; }
    float timeScale() const { return _timeScale; }
    void timeScale(float value) { _timeScale = value < 0 ? 0 : value; }
    uint64_t frameCount() const { return _frameCount; }

    // Fixed steps due this frame (the physics and fixed steps run that many times).
    int TakeFixedSteps();
    double fixedTime() const { return _fixedTime; }

    // The clock the Time accessors read; set by whoever runs the frame loop.
    static Clock* Current();
    static void Current(Clock* clock);

private:
    float _deltaTime = 0;
    float _unscaledDeltaTime = 0;
    double _time = 0;
    double _unscaledTime = 0;
    double _realtime = 0;
    double _fixedTime = 0;
    float _timeScale = 1;
    uint64_t _frameCount = 0;
};

// Read access to the current frame clock, for behaviours.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static double realtimeSinceStartup();
    static float timeScale();
    static void timeScale(float value);
    static uint64_t frameCount();
    static float fixedDeltaTime() { return Clock::FixedDeltaTime; }
};

}  // namespace Engine
