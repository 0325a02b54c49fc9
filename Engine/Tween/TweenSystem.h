#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "Engine/Scene/System.h"
#include "Engine/Tween/TweenData.h"
#include "Engine/Tween/Tweener.h"

namespace Engine {

class Clock;

// Runs every tween of a runtime, once per frame after the behaviours' per-frame steps, in the
// frame's scaled time (or real time for tweens that ask for it). Tweens live in a contiguous
// pool of reused slots; each frame walks the running ones in creation order, so that of two
// tweens on one value the newer one writes last.
//
// A tween waits out its delay, then takes its start values and moves; with zero duration it ends
// at its first update, never inside the call that made it. A tween made during the update (by a
// callback) first moves in the next frame. Callbacks may make and kill tweens, their own
// included; killed slots are reclaimed only after the frame's walk. A tween whose target was
// destroyed is dropped silently before it would touch it.
class TweenSystem final : public System {
public:
    TweenSystem();
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The current runtime's tween system (made on first use).
    static TweenSystem& Current();

    void OnUpdate() override;

    // A new running tween of that kind and duration; `end` is the requested end value in the
    // kind's packing. The shortcuts in Tween.h fill in the rest.
    Tweener Create(TweenKind kind, float duration, const Vector4& end, Object* target, Transform* transform = nullptr);

    // Stops the tweens of a target (every tween, for KillAll); with complete they first jump to
    // their end and run their completion. Returns how many were stopped.
    int Kill(const Object* target, bool complete = false);
    int KillAll(bool complete = false);
    int Count(const Object* target) const;
    size_t runningCount() const;

    // Slot access for handles and shortcuts; nullptr once the tween has ended.
    TweenCore* Find(const Tweener& tween) { return tween._system == _serial ? Find(tween._slot, tween._generation) : nullptr; }
    TweenExtra* FindExtra(const Tweener& tween) {
        return tween._system == _serial ? FindExtra(tween._slot, tween._generation) : nullptr;
    }
    TweenCore* Find(uint32_t slot, uint32_t generation);
    TweenExtra* FindExtra(uint32_t slot, uint32_t generation);
    void SetTarget(uint32_t slot, Object* target);
    void Kill(uint32_t slot, uint32_t generation, bool complete);

    uint32_t serial() const { return _serial; }
    // The live system a handle was made by, or nullptr once that runtime is gone.
    static TweenSystem* FromSerial(uint32_t serial);

private:
    // Counts the user code running inside the system, so that slots are reclaimed only outside it.
    struct Busy {
        explicit Busy(TweenSystem& s) : system(s) { ++system._busy; }
        ~Busy() { --system._busy; }
        TweenSystem& system;
    };

    void Advance(uint32_t slot, float step);
    bool Begin(uint32_t slot);  // takes the start values; false if the tween died meanwhile
    [[gnu::always_inline]] inline void Write(uint32_t slot);
    void Finish(uint32_t slot);  // the final write and the completion
    void MarkDead(uint32_t slot);
    [[gnu::always_inline]] inline void CallUpdate(uint32_t slot);
    void CallComplete(uint32_t slot);
    void Reclaim();
    template <class T>
    void Set(uint32_t slot, const T& value);

    std::vector<TweenCore> _core;
    // A deque, so that a callback running from it stays in place while it makes new tweens.
    std::deque<TweenExtra> _extra;
    std::vector<Object*> _targets;  // apart from the rest, so that killing by target scans little
    std::vector<uint32_t> _running;  // slots in creation order
    std::vector<uint32_t> _free;
    const Clock* _clock = nullptr;
    uint32_t _serial = 0;
    int _busy = 0;
    bool _dead = false;  // some running slot died since the last reclaim
};

}  // namespace Engine
