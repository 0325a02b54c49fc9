/*
 * Makes tweens by filling slots of the current TweenSystem. A shortcut checks its duration, packs
 * the end value into a Vector4 and calls Create with the TweenKind that later selects how Begin
 * reads and Write applies it. Kinds that need more then reach the new slot through Find and
 * FindExtra and store their parameters or callbacks before the handle is returned. No getter,
 * setter or transform value is touched here; the system does that once the tween starts.
 */
#include "Engine/Tween/Tween.h"

#include <climits>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/TweenCurves.h"

namespace Engine::Tween {

// NaN, infinities and negative numbers all become 0, which Advance handles as a tween that is at
// its end from the first step.
float Detail::CheckedDuration(float duration) {
    if (std::isfinite(duration) && duration >= 0) return duration;
    Log::Error("Tween: duration " + std::to_string(duration) + " is not a time; using 0");
    return 0;
}

namespace {

// The transform goes in twice: as the target that Kill and Count match, and as the object that
// Write changes and whose lifeline ends the tween.
Tweener OnTransform(TweenKind kind, Transform& transform, const Vector4& end, float duration) {
    return TweenSystem::Current().Create(kind, Detail::CheckedDuration(duration), end, &transform, &transform);
}

Tweener MakeJump(TweenKind kind, Transform& transform, const Vector3& end, float power, int jumps, float duration) {
    TweenSystem& system = TweenSystem::Current();
    Tweener tween = OnTransform(kind, transform, PackTweenValue(end), duration);
    // JumpArc gets its power from x and its jump count from y; 0 or fewer jumps are stored as 1.
    // Find cannot return null here, as Create has just set the slot running.
    system.Find(tween)->param = {power, static_cast<float>(std::max(jumps, 1)), 0, 0};
    return tween;
}

// Shakes and punches: segments from the vibrato, a Linear ease, and (shakes) a fresh seed.
void Vibrate(TweenCore& core, int vibrato, const Vector3& amount, float w) {
    core.param = {amount, w};
    // Needs the duration that Create stored: 10 swings per second over 0.5 seconds make 5
    // segments. Segments stays within 2 to 10000, so the cast to 16 bits loses nothing.
    core.segments = static_cast<uint16_t>(TweenCurves::Segments(vibrato, core.duration));
    core.ease = Ease::Linear;
    // Drawn once here and handed to ShakeOffset at each write, which keeps the swings the same
    // from frame to frame; PunchOffset takes no seed.
    core.seed = static_cast<uint32_t>(Random::Range(0, INT_MAX));
}

}  // namespace

Tweener Move(Transform& transform, const Vector3& end, float duration) {
    return OnTransform(TweenKind::Position, transform, PackTweenValue(end), duration);
}

Tweener LocalMove(Transform& transform, const Vector3& end, float duration) {
    return OnTransform(TweenKind::LocalPosition, transform, PackTweenValue(end), duration);
}

// The height travels in x of the packed value; Write puts it into y of a freshly read position.
Tweener MoveY(Transform& transform, float endY, float duration) {
    return OnTransform(TweenKind::PositionY, transform, PackTweenValue(endY), duration);
}

Tweener LocalMoveY(Transform& transform, float endY, float duration) {
    return OnTransform(TweenKind::LocalPositionY, transform, PackTweenValue(endY), duration);
}

Tweener Jump(Transform& transform, const Vector3& end, float power, int jumps, float duration) {
    return MakeJump(TweenKind::Jump, transform, end, power, jumps, duration);
}

Tweener LocalJump(Transform& transform, const Vector3& end, float power, int jumps, float duration) {
    return MakeJump(TweenKind::LocalJump, transform, end, power, jumps, duration);
}

// From y 0 to y 270, Shortest turns 90 degrees backwards while FullEuler turns 270 forwards.
Tweener Rotate(Transform& transform, const Vector3& endEuler, float duration, RotateMode mode) {
    const TweenKind kind = mode == RotateMode::Shortest ? TweenKind::Rotation : TweenKind::RotationEuler;
    return OnTransform(kind, transform, PackTweenValue(endEuler), duration);
}

Tweener LocalRotate(Transform& transform, const Vector3& endEuler, float duration, RotateMode mode) {
    const TweenKind kind = mode == RotateMode::Shortest ? TweenKind::LocalRotation : TweenKind::LocalRotationEuler;
    return OnTransform(kind, transform, PackTweenValue(endEuler), duration);
}

Tweener Scale(Transform& transform, const Vector3& end, float duration) {
    return OnTransform(TweenKind::LocalScale, transform, PackTweenValue(end), duration);
}

Tweener Scale(Transform& transform, float end, float duration) { return Scale(transform, Vector3(end), duration); }

Tweener ShakeRotation(Transform& transform, float duration, const Vector3& strength, int vibrato, float randomness,
                      bool fadeOut) {
    // The zero end value has no part in the result: shakes and punches keep their shape in param
    // and are offsets from the start value.
    Tweener tween = OnTransform(TweenKind::ShakeLocalRotation, transform, Vector4(0), duration);
    TweenCore& core = *TweenSystem::Current().Find(tween);
    Vibrate(core, vibrato, strength, randomness);
    // Off by default in TweenCore, so without this line the shake would keep its full strength up
    // to its last swing.
    core.fadeOut = fadeOut;
    return tween;
}

Tweener PunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity) {
    Tweener tween = OnTransform(TweenKind::PunchLocalScale, transform, Vector4(0), duration);
    Vibrate(*TweenSystem::Current().Find(tween), vibrato, punch, elasticity);
    return tween;
}

Tweener Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
              const Vector3& strength, int vibrato, float randomness, bool fadeOut, Object* target) {
    TweenSystem& system = TweenSystem::Current();
    // With a null target the slot gets no lifeline and Kill by target cannot reach it.
    Tweener tween = system.Create(TweenKind::ShakeProperty, Detail::CheckedDuration(duration), Vector4(0), target);
    TweenCore& core = *system.Find(tween);
    Vibrate(core, vibrato, strength, randomness);
    core.fadeOut = fadeOut;
    // The accessor has to match the kind: for ShakeProperty, Set looks for a Vector3 accessor and
    // writes nothing if the variant holds another type.
    system.FindExtra(tween)->accessor = TweenAccess<Vector3>{std::move(getter), std::move(setter)};
    return tween;
}

Tweener Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& punch,
              float duration, int vibrato, float elasticity, Object* target) {
    TweenSystem& system = TweenSystem::Current();
    Tweener tween = system.Create(TweenKind::PunchProperty, Detail::CheckedDuration(duration), Vector4(0), target);
    Vibrate(*system.Find(tween), vibrato, punch, elasticity);
    system.FindExtra(tween)->accessor = TweenAccess<Vector3>{std::move(getter), std::move(setter)};
    return tween;
}

Tweener Value(int from, int to, float duration, std::function<void(int)> onStep, Object* target) {
    TweenSystem& system = TweenSystem::Current();
    Tweener tween = system.Create(TweenKind::IntValue, Detail::CheckedDuration(duration), Vector4(0), target);
    TweenCore& core = *system.Find(tween);
    // These two are final here, because the accessor has no getter and Begin leaves this kind
    // alone. Counting from 10 to 4 stores 10 and -6.
    core.from = PackTweenValue(from);
    // Both are converted before subtracting, since the int difference can overflow, as from
    // -2000000000 to 2000000000.
    core.change = PackTweenValue(static_cast<float>(to) - static_cast<float>(from));
    system.FindExtra(tween)->accessor = std::move(onStep);
    return tween;
}

Tweener Value(float from, float to, float duration, std::function<void(float)> onStep, Object* target) {
    TweenSystem& system = TweenSystem::Current();
    Tweener tween = system.Create(TweenKind::FloatValue, Detail::CheckedDuration(duration), Vector4(0), target);
    TweenCore& core = *system.Find(tween);
    core.from = PackTweenValue(from);
    core.change = PackTweenValue(to - from);
    system.FindExtra(tween)->accessor = std::move(onStep);
    return tween;
}

Tweener Text(std::function<std::string()> getter, std::function<void(const std::string&)> setter, std::string endText,
             float duration, Object* target) {
    TweenSystem& system = TweenSystem::Current();
    Tweener tween = system.Create(TweenKind::Text, Detail::CheckedDuration(duration), Vector4(0), target);
    // Begin adds the start text and the character count later; the core's from and change stay
    // zero for this kind.
    auto text = std::make_unique<TextAccess>();
    text->get = std::move(getter);
    text->set = std::move(setter);
    text->end = std::move(endText);
    system.FindExtra(tween)->accessor = std::move(text);
    return tween;
}

Tweener Alpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha, float duration,
              Object* target) {
    TweenSystem& system = TweenSystem::Current();
    // The end alpha goes into x, to line up with Begin, which takes the start alpha from w of the
    // packed colour and puts it in x.
    Tweener tween =
        system.Create(TweenKind::AlphaProperty, Detail::CheckedDuration(duration), PackTweenValue(endAlpha), target);
    system.FindExtra(tween)->accessor = TweenAccess<Color>{std::move(getter), std::move(setter)};
    return tween;
}

// These three act on the current runtime's system only; a null target stops nothing.
int Kill(const Object* target, bool complete) { return TweenSystem::Current().Kill(target, complete); }
int KillAll(bool complete) { return TweenSystem::Current().KillAll(complete); }
int Count(const Object* target) { return TweenSystem::Current().Count(target); }

}  // namespace Engine::Tween
