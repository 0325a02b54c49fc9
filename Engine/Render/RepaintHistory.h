#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "Engine/Core/Math.h"

namespace Engine {

// What the last frames shown drew over the cached picture (StaticLayer), so that a frame whose
// target still holds one of them needs the picture's colour again only where that frame drew
// over it: everywhere else the target already shows the picture.
// For each frame: the picture it was copied from (0: none, e.g. drawn whole) and the rects of the
// screen it drew over it. A frame's rects are a short list (touching or overlapping rects are
// merged; past MaxRects, their bounding box), in whole pixels from the bottom left.
class RepaintHistory {
public:
    // Frames shown that a target may still hold (a back buffer's age up to this).
    static constexpr int MaxAge = 4;
    static constexpr size_t MaxRects = 8;

    // A frame starts drawing into the target, of width x height pixels: until Drawn, it counts as
    // one not copied from a picture. Also for anything else drawn into the target.
    void Begin(int width, int height);
    // This frame was copied from picture (a serial, not 0) and draws over it in these rects
    // (Add, after this).
    void Drawn(uint64_t picture);
    void Add(const Rect& rect);
    // The frame drawn since Begin was shown; the target now holds the frame shown age frames ago
    // (1: this one; 0: unknown), which the next Begin takes.
    void Presented(int age);
    // For the frame now drawing, copied from picture: the rects where the target differs from the
    // picture, in whole pixels. False when that is unknown (restore all of it): no age given since
    // the last present, an older frame than kept, one not copied from this picture, another size.
    bool Stale(uint64_t picture, std::vector<Rect>& rects) const;
    // The rects of the frame now drawing (after Drawn and Add).
    const std::vector<Rect>& current() const { return _current.rects; }

private:
    struct Frame {
        uint64_t picture = 0;
        int width = 0, height = 0;
        std::vector<Rect> rects;
    };
    Frame _current;
    std::array<Frame, MaxAge> _shown;  // _shown[(_presents - a) % MaxAge]: the frame shown a presents ago
    uint64_t _presents = 0;
    int _age = 0;       // given by the last present, for the next frame
    int _frameAge = 0;  // taken by the frame now drawing
};

}  // namespace Engine
