#pragma once
// Shortcuts that make tweens. Each returns a Tweener to chain settings on:
//   Tween::Kill(&transform);
//   Tween::Scale(transform, 7.5f, 1.0f).SetEase(Ease::OutBack).OnComplete([] { ... });
// Durations and delays are seconds of scaled game time. The default ease is OutQuad (shakes and
// punches: Linear). Start values are read when a tween starts, after its delay.
//
// Transform tweens target their transform: Tween::Kill(&transform) stops them and destroying the
// object ends them silently. Rotations take an Euler target in degrees and turn the shortest way
// unless given RotateMode::FullEuler, which turns the whole Euler difference (beyond 360 for
// spins); incremental loops of either add the same turn again on each loop.
//
// Other values go through a getter and a setter (To, Alpha, Value, Text, Shake, Punch); give the
// component that owns the value as the target. Colours, alpha and fill amounts of images, texts,
// sprites and materials are written that way by their own facilities, for example:
//   Tween::To<Color>([img] { return img->color(); }, [img](Color c) { img->color(c); }, red, 0.25f, img);
//   Tween::Alpha([img] { return img->color(); }, [img](Color c) { img->color(c); }, 0.0f, 0.5f, img)
//       .SetLoops(-1, LoopType::Yoyo);
//   Tween::To<float>([img] { return img->fillAmount(); }, [img](float f) { img->fillAmount(f); }, 1.0f, 6.0f, img);
// and rect transforms shake and punch through Tween::Shake and Tween::Punch on their Vector3s.
#include <functional>
#include <string>
#include <type_traits>

#include "Engine/Core/Math.h"
#include "Engine/Tween/TweenSystem.h"
#include "Engine/Tween/Tweener.h"

namespace Engine {
class Transform;
}

namespace Engine::Tween {

// Position, in world space or relative to the parent.
Tweener Move(Transform& transform, const Vector3& end, float duration);
Tweener LocalMove(Transform& transform, const Vector3& end, float duration);
// Only the height (world y or local y); x and z stay free for other tweens.
Tweener MoveY(Transform& transform, float endY, float duration);
Tweener LocalMoveY(Transform& transform, float endY, float duration);
// Moves to end along `jumps` arcs of height `power` above the straight line, the whole jump
// eased as one.
Tweener Jump(Transform& transform, const Vector3& end, float power, int jumps, float duration);
Tweener LocalJump(Transform& transform, const Vector3& end, float power, int jumps, float duration);
// Rotation to Euler angles in degrees.
Tweener Rotate(Transform& transform, const Vector3& endEuler, float duration, RotateMode mode = RotateMode::Shortest);
Tweener LocalRotate(Transform& transform, const Vector3& endEuler, float duration,
                    RotateMode mode = RotateMode::Shortest);
// Local scale, per axis or uniform.
Tweener Scale(Transform& transform, const Vector3& end, float duration);
Tweener Scale(Transform& transform, float end, float duration);
// Shakes the local rotation by up to `strength` degrees per axis, `vibrato` swings per second,
// each swing's direction varied by up to `randomness` degrees; ends at the start rotation.
Tweener ShakeRotation(Transform& transform, float duration, const Vector3& strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
// Punches the local scale out by `punch` and lets it spring back (elasticity 0..1: how far it
// swings past the start); ends at the start scale.
Tweener PunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                   float elasticity = 1);

// The same shake and punch on any Vector3 value, about its start value.
Tweener Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
              const Vector3& strength, int vibrato = 10, float randomness = 90, bool fadeOut = true,
              Object* target = nullptr);
Tweener Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& punch,
              float duration, int vibrato = 10, float elasticity = 1, Object* target = nullptr);

// Counts from one number to the other, handing the current value (rounded, for int) to onStep
// at every update.
Tweener Value(int from, int to, float duration, std::function<void(int)> onStep, Object* target = nullptr);
Tweener Value(float from, float to, float duration, std::function<void(float)> onStep, Object* target = nullptr);

// Writes endText over the current text character by character from the start (see TextReveal):
// rich text tags stay whole and do not count; no scrambling.
Tweener Text(std::function<std::string()> getter, std::function<void(const std::string&)> setter, std::string endText,
             float duration, Object* target = nullptr);

// Only the alpha of a colour; the colour's other channels are read afresh at every update.
Tweener Alpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha, float duration,
              Object* target = nullptr);

namespace Detail {
float CheckedDuration(float duration);
template <class T>
constexpr TweenKind PropertyKind() {
    if constexpr (std::is_same_v<T, float>) return TweenKind::FloatProperty;
    else if constexpr (std::is_same_v<T, int>) return TweenKind::IntProperty;
    else if constexpr (std::is_same_v<T, Vector2>) return TweenKind::Vector2Property;
    else if constexpr (std::is_same_v<T, Vector3>) return TweenKind::Vector3Property;
    else if constexpr (std::is_same_v<T, Vector4>) return TweenKind::Vector4Property;
    else if constexpr (std::is_same_v<T, Color>) return TweenKind::ColorProperty;
    else if constexpr (std::is_same_v<T, Quaternion>) return TweenKind::QuaternionProperty;
    else static_assert(sizeof(T) == 0, "Tween::To supports float, int, Vector2, Vector3, Vector4, Color and Quaternion");
}
}  // namespace Detail

// Any value of those types through a getter and a setter. Ints are rounded; quaternions turn the
// shortest way (relative: end * start).
template <class T>
Tweener To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
           const T& end, float duration, Object* target = nullptr) {
    TweenSystem& system = TweenSystem::Current();
    Tweener tween =
        system.Create(Detail::PropertyKind<T>(), Detail::CheckedDuration(duration), PackTweenValue(end), target);
    system.FindExtra(tween)->accessor = TweenAccess<T>{std::move(getter), std::move(setter)};
    return tween;
}

// Stops every tween of a target (complete: each jumps to its end and completes first). Returns
// how many were stopped.
int Kill(const Object* target, bool complete = false);
int KillAll(bool complete = false);
// Running tweens of a target.
int Count(const Object* target);

}  // namespace Engine::Tween
