#pragma once
#include <string>
#include <vector>

#include "Engine/Animation/AnimationCurve.h"
#include "Engine/Core/Asset.h"

namespace Engine {

// The values a clip can animate on an object or one of its descendants.
enum class AnimatedProperty {
    LocalPositionX, LocalPositionY, LocalPositionZ,
    LocalEulerAnglesX, LocalEulerAnglesY, LocalEulerAnglesZ,
    LocalScaleX, LocalScaleY, LocalScaleZ,
    Active,  // the object's own active flag: on while the curve is at 0.5 or more
};

// One animated value: the object at `path` below the animated one ("" for itself, "Arm/Hand"
// for a descendant), the property, and its curve.
struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    AnimationCurve curve;

    static void Reflect(StructBuilder<AnimationTrack>& b);
};

// A call made when playback passes `time`: the method of that name (registered with
// TypeBuilder::Method) on every behaviour of the animated object, with the argument if it takes one.
struct AnimationEvent {
    float time = 0;
    std::string method;
    Json argument;
};

template <>
struct FieldCodec<AnimationEvent> {
    static void Read(const Json& v, AnimationEvent& out, LoadContext&);
    static void Copy(const AnimationEvent& s, AnimationEvent& d, CopyContext&) { d = s; }
    static OrderedJson Write(const AnimationEvent& v, DumpContext&);
};

// Authored animation, a data asset:
//   {"type": "AnimationClip", "fields": {"length": 1, "loop": false,
//     "tracks": [{"path": "Needle", "property": "localEulerAngles.z",
//                 "curve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 90, "tangent": "Smooth"}]}}],
//     "events": [{"time": 1, "method": "StartMix"}]}}
// Without a length, the clip lasts until its last key or event.
class AnimationClip final : public Asset {
    ENGINE_OBJECT(AnimationClip, Asset)

    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
    float length = 0;
    bool loop = false;

    // The playing time of one pass.
    float duration() const;
    // Sorts keys and events by time; the animator calls it before first use.
    void Prepare();
};

}  // namespace Engine
