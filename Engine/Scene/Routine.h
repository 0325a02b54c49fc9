#pragma once
#include "Engine/Core/Portability.h"  // <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Engine {

// A routine is a coroutine that a behaviour starts and the frame loop resumes once per frame
// at most, after the per-frame steps:
//
//   Engine::Routine Blink() {
//       co_await Engine::WaitForSeconds{0.5f};
//       ...
//   }
//
// Its body never runs inside the call that starts it; a wait counts from the moment the routine
// was started or last resumed, and always lasts into a later frame.
class Routine {
public:
    enum class WaitKind { Frame, ScaledSeconds, RealSeconds, Condition };

    struct promise_type {
        WaitKind waitKind = WaitKind::Frame;
        double waitUntil = 0;
        std::function<bool()> condition;
        // Set by the frame loop: when and in which frame the current stretch began.
        double anchorTime = 0;
        double anchorRealTime = 0;
        uint64_t anchorFrame = 0;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    bool valid() const { return static_cast<bool>(_handle); }
    bool done() const { return !_handle || _handle.done(); }
    promise_type& promise() const { return _handle.promise(); }
    void Resume() { _handle.resume(); }

private:
    void Destroy() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

// Waits this many seconds of scaled game time.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().waitKind = Routine::WaitKind::ScaledSeconds;
        h.promise().waitUntil = h.promise().anchorTime + seconds;
    }
    void await_resume() const noexcept {}
};

// Waits this many seconds of real time (running while the game time is frozen).
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().waitKind = Routine::WaitKind::RealSeconds;
        h.promise().waitUntil = h.promise().anchorRealTime + seconds;
    }
    void await_resume() const noexcept {}
};

// Waits until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitKind = Routine::WaitKind::Frame; }
    void await_resume() const noexcept {}
};

// Waits until the condition holds, tested once per frame.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().waitKind = Routine::WaitKind::Condition;
        h.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

using RoutineId = uint64_t;

}  // namespace Engine
