#pragma once
#include <cstdint>

#include "Engine/Core/Math.h"

// The shapes behind jumps, shakes and punches, as pure functions of the eased progress in [0, 1].
namespace Engine::TweenCurves {

// Height added above the straight line of a jump: `jumps` parabolic arcs of height `power`,
// zero at both ends of each arc.
float JumpArc(float progress, float power, int jumps);

// How many back-and-forth segments a shake or punch of this vibrato (swings per second) makes.
int Segments(int vibrato, float duration);

// Offset of a shake: swings of alternating sign, each axis scaled by its strength and by the
// cosine of a random angle within +-randomness degrees (so above 90 degrees a swing may flip);
// shrinking linearly to nothing when fadeOut is set. Zero at the start and at the end.
Vector3 ShakeOffset(float progress, const Vector3& strength, float randomness, int segments, uint32_t seed,
                    bool fadeOut);

// Offset of a punch: out to the full punch, then back past the start by `elasticity` (0..1) of
// the swing, each swing smaller, ending at zero.
Vector3 PunchOffset(float progress, const Vector3& punch, float elasticity, int segments);

}  // namespace Engine::TweenCurves
