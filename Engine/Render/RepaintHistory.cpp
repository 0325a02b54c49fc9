/*
 * Keeps what the last shown frames drew in a ring of MaxAge slots, and finds by the target's age
 * which of them it still holds.
 */
#include "Engine/Render/RepaintHistory.h"

namespace Engine {

void RepaintHistory::Begin(int width, int height) {
    _current.picture = 0;
    _current.drawn.Reset(width, height);
    _frameAge = _age;
    _age = 0;  // a second frame drawn before the next present finds this one in the target
}

void RepaintHistory::Drawn(uint64_t picture) { _current.picture = picture; }

void RepaintHistory::Presented(int age) {
    ++_presents;
    _shown[_presents % MaxAge] = _current;
    _age = age;
}

const ScreenRects* RepaintHistory::Stale(uint64_t picture) const {
    if (picture == 0 || _frameAge < 1 || _frameAge > MaxAge || static_cast<uint64_t>(_frameAge) > _presents)
        return nullptr;
    // After 6 presents an age of 2 reads slot (6 - 2 + 1) % 4 = 1, which the fifth present filled.
    const Frame& held = _shown[(_presents - static_cast<uint64_t>(_frameAge) + 1) % MaxAge];
    if (held.picture != picture || held.drawn.width() != _current.drawn.width() ||
        held.drawn.height() != _current.drawn.height())
        return nullptr;
    return &held.drawn;
}

}  // namespace Engine
