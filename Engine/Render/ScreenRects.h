#pragma once
#include <cstddef>
#include <vector>

#include "Engine/Core/Math.h"

namespace Engine {

// A short list of rects of a screen in whole pixels (from the bottom left), covering every rect
// added: each is widened to whole pixels and cut to the screen, rects that meet are merged into
// their bounding box, and past MaxRects the two whose box adds the least are merged. For the parts
// of the screen a copy must cover, in a few copies.
class ScreenRects {
public:
    static constexpr size_t MaxRects = 8;

    // Empties the list, for a screen of width x height pixels.
    void Reset(int width, int height);
    void Add(const Rect& rect);
    const std::vector<Rect>& rects() const { return _rects; }
    int width() const { return _width; }
    int height() const { return _height; }
    // Pixels covered.
    size_t area() const;

private:
    void Insert(Rect rect);
    std::vector<Rect> _rects;
    int _width = 0, _height = 0;
};

}  // namespace Engine
