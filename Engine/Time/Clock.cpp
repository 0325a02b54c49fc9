#include "Engine/Time/Clock.h"

#include <algorithm>

namespace Engine {
namespace {
Clock*& CurrentClock() {
    static Clock* clock = nullptr;
    return clock;
}
}  // namespace

void Clock::Advance(double realSeconds) {
    realSeconds = std::max(0.0, realSeconds);
    _realtime += realSeconds;
    // Real time is real; game time takes at most a third of a second from one frame, so that a
    // stall does not make everything jump.
    _unscaledDeltaTime = static_cast<float>(realSeconds);
    _deltaTime = std::min(_unscaledDeltaTime, MaximumDeltaTime) * _timeScale;
    _time += _deltaTime;
    _unscaledTime += _unscaledDeltaTime;
    ++_frameCount;
}

int Clock::TakeFixedSteps() {
    int steps = 0;
    // A small tolerance keeps 0.02 s frames at exactly one step despite rounding.
    while (_fixedTime + FixedDeltaTime <= _time + 1e-7) {
        _fixedTime += FixedDeltaTime;
        ++steps;
    }
    return steps;
}

Clock* Clock::Current() { return CurrentClock(); }
void Clock::Current(Clock* clock) { CurrentClock() = clock; }

float Time::deltaTime() { return Clock::Current() ? Clock::Current()->deltaTime() : 0.0f; }
float Time::unscaledDeltaTime() { return Clock::Current() ? Clock::Current()->unscaledDeltaTime() : 0.0f; }
float Time::time() { return Clock::Current() ? static_cast<float>(Clock::Current()->time()) : 0.0f; }
float Time::unscaledTime() { return Clock::Current() ? static_cast<float>(Clock::Current()->unscaledTime()) : 0.0f; }
double Time::realtimeSinceStartup() { return Clock::Current() ? Clock::Current()->realtimeSinceStartup() : 0.0; }
float Time::timeScale() { return Clock::Current() ? Clock::Current()->timeScale() : 1.0f; }
void Time::timeScale(float value) {
    if (Clock::Current()) Clock::Current()->timeScale(value);
}
uint64_t Time::frameCount() { return Clock::Current() ? Clock::Current()->frameCount() : 0; }

}  // namespace Engine
