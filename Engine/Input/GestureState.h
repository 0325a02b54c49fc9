#pragma once

namespace Engine {

// The states of a gesture, as flags so that callers can test several at once.
enum class GestureState {
    Possible = 1,   // waiting: no press yet, or a press that has not moved
    Began = 2,      // the first movement of a press
    Executing = 4,  // each further movement
    Ended = 8,      // the press that moved was released
    EndPending = 16,
    Failed = 32,    // the press was released without moving
};

}  // namespace Engine
