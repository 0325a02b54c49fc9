#pragma once
#include <cstdint>

namespace Engine {

// What a tween with several loops does at the end of each loop.
enum class LoopType : uint8_t {
    Restart,      // jumps back to the start value and runs again
    Yoyo,         // runs backwards to the start, then forwards again, and so on
    Incremental,  // runs again from where it ended, adding the same change each loop
};

// How a rotation tween turns towards its Euler target.
enum class RotateMode : uint8_t {
    Shortest,   // the shortest way to the target orientation
    FullEuler,  // the full difference of the Euler angles, beyond 360 degrees (for spins)
};

}  // namespace Engine
