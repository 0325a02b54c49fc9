#pragma once
#include <string>

#include "Engine/Core/Event.h"

namespace Engine {

// A point of a spline path that fires its event when a follower moving along the path crosses it.
// The authored event calls registered methods of scene objects; code may add listeners too.
// Authored as {"name": "Counter", "position": 0.6, "onCross": [{"target": ref, "method": name}]}.
struct SplineTrigger {
    std::string name;
    double position = 0;  // path position, 0 (start) to 1 (end)
    AuthoredEvent<> onCross;

    static void Reflect(StructBuilder<SplineTrigger>& builder);
};

// Reads the reflected fields and refuses a position outside 0..1, so that a bad trigger stops the
// load with a message naming the field instead of never firing.
template <>
struct FieldCodec<SplineTrigger> {
    static void Read(const Json& v, SplineTrigger& out, LoadContext& context);
    static void Copy(const SplineTrigger& s, SplineTrigger& d, CopyContext& context);
    static OrderedJson Write(const SplineTrigger& v, DumpContext& context);
};

}  // namespace Engine
