#include "Engine/Render/RepaintHistory.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

bool Touch(const Rect& a, const Rect& b) { return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height; }

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.width, b.x + b.width) - x0, std::max(a.y + a.height, b.y + b.height) - y0};
}

}  // namespace

void RepaintHistory::Begin(int width, int height) {
    _current.picture = 0;
    _current.width = width, _current.height = height;
    _current.rects.clear();
    _frameAge = _age;
    _age = 0;  // a second frame drawn before the next present finds this one in the target
}

void RepaintHistory::Drawn(uint64_t picture) { _current.picture = picture; }

void RepaintHistory::Add(const Rect& rect) {
    // Whole pixels around it, within the screen.
    const float w = static_cast<float>(_current.width), h = static_cast<float>(_current.height);
    const float x0 = std::max(0.0f, std::floor(rect.x)), y0 = std::max(0.0f, std::floor(rect.y));
    const float x1 = std::min(w, std::ceil(rect.x + rect.width)), y1 = std::min(h, std::ceil(rect.y + rect.height));
    if (!(x1 > x0 && y1 > y0)) return;
    Rect r{x0, y0, x1 - x0, y1 - y0};
    std::vector<Rect>& rects = _current.rects;
    // Merged with every rect it meets, until it meets none.
    for (size_t i = 0; i < rects.size();) {
        if (Touch(r, rects[i])) {
            r = Union(r, rects[i]);
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    rects.push_back(r);
    if (rects.size() > MaxRects) {
        Rect all = rects.front();
        for (const Rect& each : rects) all = Union(all, each);
        rects.assign(1, all);
    }
}

void RepaintHistory::Presented(int age) {
    ++_presents;
    _shown[_presents % MaxAge] = _current;
    _age = age;
}

bool RepaintHistory::Stale(uint64_t picture, std::vector<Rect>& rects) const {
    if (picture == 0 || _frameAge < 1 || _frameAge > MaxAge || static_cast<uint64_t>(_frameAge) > _presents) return false;
    const Frame& held = _shown[(_presents - static_cast<uint64_t>(_frameAge) + 1) % MaxAge];
    if (held.picture != picture || held.width != _current.width || held.height != _current.height) return false;
    rects = held.rects;
    return true;
}

}  // namespace Engine
