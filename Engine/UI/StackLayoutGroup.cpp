/*
 * Lays children out in a row or column and measures the length they need. One routine serves both
 * directions by working in "along" and "across" lengths, which are turned back into width and
 * height only when a child is placed. The derived classes differ just in the direction they pass
 * to the constructor.
 */
#include "Engine/UI/StackLayoutGroup.h"

#include "Engine/Scene/GameObject.h"

#include "Engine/UI/RectTransform.h"

namespace Engine {

ENGINE_REGISTER(StackLayoutGroup)
ENGINE_REGISTER(VerticalLayoutGroup)
ENGINE_REGISTER(HorizontalLayoutGroup)

void StackLayoutGroup::Reflect(TypeBuilder<StackLayoutGroup>& t) {
    t.Field("spacing", &StackLayoutGroup::_spacing)
        .Field("controlChildWidth", &StackLayoutGroup::_controlChildWidth)
        .Field("controlChildHeight", &StackLayoutGroup::_controlChildHeight);
}
void VerticalLayoutGroup::Reflect(TypeBuilder<VerticalLayoutGroup>&) {}
void HorizontalLayoutGroup::Reflect(TypeBuilder<HorizontalLayoutGroup>&) {}

Vector2 StackLayoutGroup::ContentSize(const std::vector<RectTransform*>& children) const {
    const int along = _vertical ? 1 : 0;
    float total = 0;
    for (auto* child : children) total += along ? child->rect().height : child->rect().width;
    // The guard matters because size() - 1 is unsigned and would wrap around for an empty list.
    // Three children 50 tall with spacing 10 and padding 5 at both ends need 150 + 20 + 10 = 180.
    if (!children.empty()) total += _spacing * static_cast<float>(children.size() - 1);
    const float padding = _vertical ? _padding.top + _padding.bottom : _padding.left + _padding.right;
    return _vertical ? Vector2(-1, total + padding) : Vector2(total + padding, -1);
}

void StackLayoutGroup::Arrange(const std::vector<RectTransform*>& children) {
    if (children.empty()) return;
    const Rect r = GetComponent<RectTransform>()->rect();
    const float innerW = r.width - _padding.left - _padding.right, innerH = r.height - _padding.top - _padding.bottom;
    const float n = static_cast<float>(children.size());
    const bool controlAlong = _vertical ? _controlChildHeight : _controlChildWidth;
    const bool controlAcross = _vertical ? _controlChildWidth : _controlChildHeight;
    const float innerAlong = _vertical ? innerH : innerW, innerAcross = _vertical ? innerW : innerH;
    // An inner length of 320 with spacing 10 and three children gives (320 - 20) / 3 = 100 each.
    const float evenAlong = (innerAlong - _spacing * (n - 1)) / n;

    // Sizes are collected in a first pass because the total must be known before the first child
    // can be placed.
    std::vector<Vector2> sizes;  // (along, across)
    float total = 0;
    for (auto* child : children) {
        const Rect cr = child->rect();
        const float along = controlAlong ? evenAlong : (_vertical ? cr.height : cr.width);
        const float across = controlAcross ? innerAcross : (_vertical ? cr.width : cr.height);
        sizes.push_back({along, across});
        total += along;
    }
    total += _spacing * (n - 1);

    const Vector2 f = AnchorFraction(_childAlignment);  // x: left..right, y: top..bottom
    const float alongFraction = _vertical ? f.y : f.x, acrossFraction = _vertical ? f.x : f.y;
    // The free length is shared out by alignment: 400 inside, a total of 180 and a fraction of 0.5
    // start the stack at 110. An overlong stack gives a negative start unless the fraction is 0,
    // and evenly split children leave nothing to share.
    float cursor = (innerAlong - total) * alongFraction;
    for (size_t i = 0; i < children.size(); ++i) {
        const float along = sizes[i].x, across = sizes[i].y;
        const float offset = (innerAcross - across) * acrossFraction;
        // Across and along swap places between the two calls, as the horizontal values go before
        // the vertical ones.
        if (_vertical) Place(*children[i], _padding.left + offset, _padding.top + cursor, across, along);
        else Place(*children[i], _padding.left + cursor, _padding.top + offset, along, across);
        cursor += along + _spacing;
    }
}

}  // namespace Engine
