#pragma once
// Waiting in tests for work that runs on other threads (sockets, decoding, child processes). Its
// pace follows the machine's load, not the number of frames stepped, so the bound is real time and
// generous: a loaded two-core machine must never make a sound run fail.
#include <chrono>
#include <thread>

namespace Testing {

// Generous enough for a sanitized build on a loaded two-core machine; only reached when a test fails.
inline constexpr std::chrono::milliseconds kPatience{30'000};

// Calls step() (one frame, one poll, ...) until done() holds or `bound` of real time has passed,
// with a short sleep between calls so that the other threads get the processor. Returns done().
template <class Step, class Done>
bool StepUntil(Step step, Done done, std::chrono::milliseconds bound = kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return done();
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Waits, without stepping anything, until done() holds or `bound` has passed. Returns done().
template <class Done>
bool WaitUntil(Done done, std::chrono::milliseconds bound = kPatience) {
    return StepUntil([] {}, done, bound);
}

}  // namespace Testing
