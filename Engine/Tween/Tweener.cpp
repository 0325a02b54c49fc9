/*
 * Carries each call on a tween handle over to the tween's state in its system's pool. A handle
 * holds just a system serial, a slot and a generation, and these are resolved anew on each call,
 * so one whose system or tween is gone changes nothing. The setters return the handle itself,
 * which lets calls chain.
 */
#include "Engine/Tween/Tweener.h"

#include <cmath>
#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Tween/TweenSystem.h"

namespace Engine {

// Don't keep the result across the making of another tween: the pool is a vector and may move when
// it grows.
TweenCore* Tweener::Core() const {
    TweenSystem* system = TweenSystem::FromSerial(_system);
    return system ? system->Find(_slot, _generation) : nullptr;
}

Tweener& Tweener::SetEase(Ease ease) {
    if (TweenCore* core = Core()) core->ease = ease;
    return *this;
}

Tweener& Tweener::SetEase(std::string_view name) {
    if (auto ease = Easing::Parse(name)) return SetEase(*ease);
    // For an ended tween the bad name is still logged, just without an ease to keep.
    if (TweenCore* core = Core())
        Log::Error("Tween: unknown ease \"" + std::string(name) + "\"; keeping " + std::string(Easing::Name(core->ease)));
    else
        Log::Error("Tween: unknown ease \"" + std::string(name) + "\"");
    return *this;
}

Tweener& Tweener::SetDelay(float seconds) {
    TweenCore* core = Core();
    if (!core || core->started) return *this;
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::Error("Tween: delay " + std::to_string(seconds) + " is not a time; using 0");
        seconds = 0;
    }
    core->delay = seconds;
    return *this;
}

Tweener& Tweener::SetLoops(int count, LoopType type) {
    if (TweenCore* core = Core()) {
        // Zero loops count as one, and -5 is stored as -1, the single value for endless.
        core->loops = count < 0 ? -1 : count == 0 ? 1 : count;
        core->loopType = type;
    }
    return *this;
}

Tweener& Tweener::OnComplete(std::function<void()> callback) {
    if (TweenSystem* system = TweenSystem::FromSerial(_system))
        if (TweenExtra* extra = system->FindExtra(_slot, _generation)) extra->onComplete = std::move(callback);
    return *this;
}

Tweener& Tweener::OnUpdate(std::function<void()> callback) {
    if (TweenSystem* system = TweenSystem::FromSerial(_system))
        if (TweenExtra* extra = system->FindExtra(_slot, _generation)) {
            // Must come before the move below, which leaves the callback unspecified; an empty
            // callback clears the flag.
            system->Find(_slot, _generation)->hasOnUpdate = static_cast<bool>(callback);
            extra->onUpdate = std::move(callback);
        }
    return *this;
}

Tweener& Tweener::SetTarget(Object* target) {
    if (TweenSystem* system = TweenSystem::FromSerial(_system))
        if (system->Find(_slot, _generation)) system->SetTarget(_slot, target);
    return *this;
}

Tweener& Tweener::SetRelative(bool relative) {
    if (TweenCore* core = Core(); core && !core->started) core->relative = relative;
    return *this;
}

Tweener& Tweener::SetUnscaledTime(bool unscaled) {
    if (TweenCore* core = Core()) core->unscaled = unscaled;
    return *this;
}

void Tweener::Kill(bool complete) {
    if (TweenSystem* system = TweenSystem::FromSerial(_system)) system->Kill(_slot, _generation, complete);
}

void Tweener::Complete() { Kill(true); }

bool Tweener::IsActive() const { return Core() != nullptr; }

int Tweener::CompletedLoops() const {
    const TweenCore* core = Core();
    // An ended tween also gives 0, however many loops it ran.
    return core ? core->completedLoops : 0;
}

}  // namespace Engine
