#pragma once
// The records the TweenSystem keeps for each tween: a small hot part read every frame and a cold
// part with the callbacks and accessors. Internal to the tween library.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Tween/Ease.h"
#include "Engine/Tween/TweenOptions.h"

namespace Engine {

class Transform;

// What a tween changes and how. The transform kinds act on the target transform directly; the
// property kinds go through a getter and a setter.
enum class TweenKind : uint8_t {
    Position,
    LocalPosition,
    PositionY,
    LocalPositionY,
    Jump,
    LocalJump,
    Rotation,            // shortest way, world
    LocalRotation,       // shortest way, local
    RotationEuler,       // full Euler distance, world
    LocalRotationEuler,  // full Euler distance, local
    LocalScale,
    ShakeLocalRotation,
    PunchLocalScale,
    FloatProperty,
    IntProperty,
    Vector2Property,
    Vector3Property,
    Vector4Property,
    ColorProperty,
    AlphaProperty,
    QuaternionProperty,
    ShakeProperty,  // a Vector3 property shaken about its start value
    PunchProperty,  // a Vector3 property punched about its start value
    IntValue,       // counts between two numbers, handing each value to a callback
    FloatValue,
    Text,
};

enum class TweenState : uint8_t { Free, Running, Dead };

// Read and written every frame. Before the tween starts, `change` holds the requested end value;
// at the start it becomes end minus start (for the shortest-way rotations: axis and angle).
struct TweenCore {
    Vector4 from{0};
    Vector4 change{0};
    Vector4 param{0};  // jump: power, jumps; shake: strength, randomness; punch: punch, elasticity
    Transform* transform = nullptr;
    const Lifeline* life = nullptr;  // the target's liveness; kept alive by TweenExtra::lifeline
    float duration = 0;
    float elapsed = 0;  // within the current loop
    float delay = 0;    // left to wait before the start
    int loops = 1;      // negative: endless
    int completedLoops = 0;
    uint32_t generation = 0;
    uint32_t seed = 0;      // shake randomness
    uint16_t segments = 0;  // shake and punch
    TweenKind kind = TweenKind::FloatValue;
    TweenState state = TweenState::Free;
    Ease ease = Easing::Default;
    LoopType loopType = LoopType::Restart;
    bool started = false;
    bool relative = false;
    bool unscaled = false;
    bool fadeOut = false;
    bool hasOnUpdate = false;  // spares the walk a look into the cold part
};

template <class T>
struct TweenAccess {
    std::function<T()> get;
    std::function<void(T)> set;
};

// A text written character by character; the pieces are kept to rebuild it cheaply.
struct TextAccess {
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
    std::string start;
    std::string end;
    int endCount = 0;  // visible characters of the end text
    int shown = -1;  // characters of the end text last written
};

using TweenAccessor = std::variant<std::monostate, TweenAccess<float>, TweenAccess<int>, TweenAccess<Vector2>,
                                   TweenAccess<Vector3>, TweenAccess<Vector4>, TweenAccess<Color>,
                                   TweenAccess<Quaternion>, std::unique_ptr<TextAccess>, std::function<void(int)>,
                                   std::function<void(float)>>;

// Values of every tweenable type travel packed in a Vector4.
inline Vector4 PackTweenValue(float v) { return {v, 0, 0, 0}; }
inline Vector4 PackTweenValue(int v) { return {static_cast<float>(v), 0, 0, 0}; }
inline Vector4 PackTweenValue(const Vector2& v) { return {v, 0, 0}; }
inline Vector4 PackTweenValue(const Vector3& v) { return {v, 0}; }
inline Vector4 PackTweenValue(const Vector4& v) { return v; }
inline Vector4 PackTweenValue(const Color& v) { return {v.r, v.g, v.b, v.a}; }
inline Vector4 PackTweenValue(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion UnpackTweenQuaternion(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }

// Touched at creation, at the end and by tweens with callbacks.
struct TweenExtra {
    std::shared_ptr<Lifeline> lifeline;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    TweenAccessor accessor;
};

}  // namespace Engine
