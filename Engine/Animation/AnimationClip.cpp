/*
 * Describes animation clips to the reflection system, reads and writes their events as JSON, and
 * works out a clip's timing. Tracks and events may be listed in any order in the data: Prepare
 * sorts both by time, while duration scans everything and gives the same answer before or after
 * that.
 */
#include "Engine/Animation/AnimationClip.h"

#include <algorithm>

namespace Engine {

ENGINE_REGISTER(AnimationClip)

void AnimationClip::Reflect(TypeBuilder<AnimationClip>& t) {
    using P = AnimatedProperty;
    t.Enum<P>({{"localPosition.x", P::LocalPositionX}, {"localPosition.y", P::LocalPositionY}, {"localPosition.z", P::LocalPositionZ},
               {"localEulerAngles.x", P::LocalEulerAnglesX}, {"localEulerAngles.y", P::LocalEulerAnglesY},
               {"localEulerAngles.z", P::LocalEulerAnglesZ}, {"localScale.x", P::LocalScaleX}, {"localScale.y", P::LocalScaleY},
               {"localScale.z", P::LocalScaleZ}, {"active", P::Active}});
    t.Field("length", &AnimationClip::length).Field("loop", &AnimationClip::loop).Field("tracks", &AnimationClip::tracks).Field("events", &AnimationClip::events);
}

void AnimationTrack::Reflect(StructBuilder<AnimationTrack>& b) {
    b.Field("path", &AnimationTrack::path).Field("property", &AnimationTrack::property).Field("curve", &AnimationTrack::curve);
}

// All checks come before the first assignment, so input that fails them leaves out as it was.
void FieldCodec<AnimationEvent>::Read(const Json& v, AnimationEvent& out, LoadContext&) {
    if (!v.is_object()) throw FieldError("expected an event {\"time\": seconds, \"method\": name, \"argument\": value}");
    // Unknown keys are refused, so a misspelt "argument" raises an error and is not silently
    // dropped.
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "time" && it.key() != "method" && it.key() != "argument")
            throw FieldError("unknown event field \"" + it.key() + "\" (expected time, method, argument)");
    // The order of the tests matters: the key must exist before it is indexed on a const value,
    // and be a number before it is compared with 0.
    if (!v.contains("time") || !v["time"].is_number() || v["time"] < 0) throw FieldError("an event needs a time of 0 or more seconds");
    if (!v.contains("method") || !v["method"].is_string() || v["method"].get<std::string>().empty())
        throw FieldError("an event needs the name of the method it calls");
    out.time = Detail::Arithmetic<float>(v["time"]);
    out.method = v["method"].get<std::string>();
    out.argument = v.value("argument", Json());
}

OrderedJson FieldCodec<AnimationEvent>::Write(const AnimationEvent& v, DumpContext&) {
    OrderedJson o{{"time", v.time}, {"method", v.method}};
    // A null argument is left out, and Read turns a missing one back into null. Going through text
    // converts between the two JSON types.
    if (!v.argument.is_null()) o["argument"] = OrderedJson::parse(v.argument.dump());
    return o;
}

// A positive length wins even if keys or events lie beyond it. Otherwise the latest time counts:
// with the last key at 1.5 and an event at 2 the result is 2, and an empty clip gives 0.
float AnimationClip::duration() const {
    if (length > 0) return length;
    float last = 0;
    for (const auto& track : tracks)
        for (const auto& key : track.curve.keys) last = std::max(last, key.time);
    for (const auto& event : events) last = std::max(last, event.time);
    return last;
}

void AnimationClip::Prepare() {
    for (auto& track : tracks) track.curve.Sort();
    // The stable sort keeps events with equal times in the order they were listed.
    std::stable_sort(events.begin(), events.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

}  // namespace Engine
