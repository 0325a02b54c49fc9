/*
 * Keeps a short list of whole-pixel rects that covers every rect added. Add cuts a rect to the
 * screen and hands it to Insert, which merges it with what it meets; past MaxRects, Add joins the
 * cheapest pair and inserts their box again.
 */
#include "Engine/Render/ScreenRects.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Edges that only touch count as meeting, so rects side by side are merged too.
bool Meet(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

float Area(const Rect& r) { return r.width * r.height; }

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.width, b.x + b.width) - x0, std::max(a.y + a.height, b.y + b.height) - y0};
}

}  // namespace

void ScreenRects::Reset(int width, int height) {
    _rects.clear();
    _width = width, _height = height;
}

void ScreenRects::Add(const Rect& rect) {
    const float w = static_cast<float>(_width), h = static_cast<float>(_height);
    const float x0 = std::max(0.0f, std::floor(rect.x)), y0 = std::max(0.0f, std::floor(rect.y));
    const float x1 = std::min(w, std::ceil(rect.x + rect.width)), y1 = std::min(h, std::ceil(rect.y + rect.height));
    if (!(x1 > x0 && y1 > y0)) return;
    Insert(Rect{x0, y0, x1 - x0, y1 - y0});
    // Past the most kept, the two whose bounding box adds the least to what they cover are
    // merged, until few enough.
    while (_rects.size() > MaxRects) {
        size_t a = 0, b = 1;
        // Two 10 x 10 rects in a row, 5 apart, have a box of 25 x 10, which adds 250 - 200 = 50.
        float least = 1e30f;
        for (size_t i = 0; i < _rects.size(); ++i)
            for (size_t j = i + 1; j < _rects.size(); ++j)
                if (const float added = Area(Union(_rects[i], _rects[j])) - Area(_rects[i]) - Area(_rects[j]);
                    added < least)
                    least = added, a = i, b = j;
        const Rect merged = Union(_rects[a], _rects[b]);
        // b is greater than a, so erasing b first leaves a's index right.
        _rects.erase(_rects.begin() + static_cast<std::ptrdiff_t>(b));
        _rects.erase(_rects.begin() + static_cast<std::ptrdiff_t>(a));
        Insert(merged);
    }
}

void ScreenRects::Insert(Rect r) {
    // Merged with every rect it meets, until it meets none.
    for (size_t i = 0; i < _rects.size();) {
        if (Meet(r, _rects[i])) {
            r = Union(r, _rects[i]);
            _rects.erase(_rects.begin() + static_cast<std::ptrdiff_t>(i));
            // The grown box may meet rects already passed, so the search starts over.
            i = 0;
        } else {
            ++i;
        }
    }
    _rects.push_back(r);
}

size_t ScreenRects::area() const {
    size_t pixels = 0;
    // Listed rects never meet, so no pixel is counted twice.
    for (const Rect& r : _rects) pixels += static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
    return pixels;
}

}  // namespace Engine
