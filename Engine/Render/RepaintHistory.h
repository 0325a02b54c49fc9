#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "Engine/Render/ScreenRects.h"

namespace Engine {

// What the last frames shown drew over the cached picture (StaticLayer), so that a frame whose
// target still holds one of them needs the picture's colour again only where that frame drew
// over it: everywhere else the target already shows the picture.
// For each frame: the picture it was copied from (0: none, e.g. drawn whole) and the parts of the
// screen it drew over it (ScreenRects).
class RepaintHistory {
public:
    // Frames shown that a target may still hold (a back buffer's age up to this).
    static constexpr int MaxAge = 4;

    // A frame starts drawing into the target, of width x height pixels: until Drawn, it counts as
    // one not copied from a picture. Also for anything else drawn into the target.
    void Begin(int width, int height);
    // This frame was copied from picture (a serial, not 0) and draws over it in these rects
    // (Add, after this).
    void Drawn(uint64_t picture);
    void Add(const Rect& rect) { _current.drawn.Add(rect); }
    // The frame drawn since Begin was shown; the target now holds the frame shown age frames ago
    // (1: this one; 0: unknown), which the next Begin takes.
    void Presented(int age);
    // For the frame now drawing, copied from picture: the parts of the screen where the target
    // differs from the picture. Null when that is unknown (restore all of it): no age given since
    // the last present, an older frame than kept, one not copied from this picture, another size.
    const ScreenRects* Stale(uint64_t picture) const;
    // What the frame now drawing has drawn over the picture (after Drawn and Add).
    const std::vector<Rect>& current() const { return _current.drawn.rects(); }

private:
    struct Frame {
        uint64_t picture = 0;
        ScreenRects drawn;
    };
    Frame _current;
    std::array<Frame, MaxAge> _shown;  // _shown[(_presents - a + 1) % MaxAge]: the frame shown a presents ago
    uint64_t _presents = 0;
    int _age = 0;       // given by the last present, for the next frame
    int _frameAge = 0;  // taken by the frame now drawing
};

}  // namespace Engine
