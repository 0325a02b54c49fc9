#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "Engine/Tween/Ease.h"
#include "Engine/Tween/TweenOptions.h"

namespace Engine {

class Object;
class TweenSystem;
struct TweenCore;

// A cheap handle to one tween, returned by value by the Tween shortcuts. Settings chain:
//   Tween::LocalScale(t, 0.0f, 1.5f).SetEase(Ease::OutSine).OnComplete([=] { ... });
// A handle stays safe to use after its tween ended (or after its runtime went): every call then
// does nothing and IsActive() is false. An empty handle behaves the same.
// Delay, relative and start-related settings count only before the tween's first update.
class Tweener {
public:
    Tweener() = default;

    Tweener& SetEase(Ease ease);
    // By name ("OutBack"); an unknown name is logged as an error and the ease is kept.
    Tweener& SetEase(std::string_view name);
    // Waits that many seconds before starting (once, not before each loop).
    Tweener& SetDelay(float seconds);
    // Runs `count` loops (1 by default; -1, or any negative count, loops without end).
    Tweener& SetLoops(int count, LoopType type = LoopType::Restart);
    // Runs once, at the end of the last loop (never for a kill without completion).
    Tweener& OnComplete(std::function<void()> callback);
    // Runs after each update of the value, once the tween has started.
    Tweener& OnUpdate(std::function<void()> callback);
    // The object that Tween::Kill(target) stops it with and whose destruction ends it silently
    // (a transform's tween keeps ending with its transform too).
    Tweener& SetTarget(Object* target);
    // The end value counts from the start value (end = start + given end).
    Tweener& SetRelative(bool relative = true);
    // Moves in real time, ignoring the time scale.
    Tweener& SetUnscaledTime(bool unscaled = true);

    // Stops the tween; with complete, it first jumps to its end and runs its completion.
    void Kill(bool complete = false);
    // Jumps to the end (of the last loop; of the current loop when endless) and completes.
    void Complete();
    bool IsActive() const;
    // Loops finished so far.
    int CompletedLoops() const;

    bool operator==(const Tweener&) const = default;

private:
    friend class TweenSystem;
    Tweener(uint32_t system, uint32_t slot, uint32_t generation)
        : _system(system), _slot(slot), _generation(generation) {}
    TweenCore* Core() const;

    uint32_t _system = 0;
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

}  // namespace Engine
