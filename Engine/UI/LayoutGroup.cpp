/*
 * Sizes a group to its content and places its children, leaving the arithmetic to subclasses
 * through ContentSize and Arrange. Both get their list from LayoutChildren, so the size and the
 * placement count the same children.
 */
#include "Engine/UI/LayoutGroup.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/UI/RectTransform.h"

namespace Engine {

void RegisterTextAnchorNames() {
    auto& names = EnumNames<TextAnchor>::Entries();
    // The table is shared, so only the first call fills it and the Reflect of several types may
    // call this.
    if (!names.empty()) return;
    names = {{"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter}, {"UpperRight", TextAnchor::UpperRight},
             {"MiddleLeft", TextAnchor::MiddleLeft},   {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
             {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter}, {"LowerRight", TextAnchor::LowerRight}};
}

ENGINE_REGISTER(LayoutGroup)

void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& t) {
    RegisterTextAnchorNames();
    t.Field("padding", &LayoutGroup::_padding).Field("childAlignment", &LayoutGroup::_childAlignment).Field("fitContent", &LayoutGroup::_fitContent);
}

void LayoutGroup::OnCreate() {
    Behaviour::OnCreate();
    RequireRectTransform(*this);
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (const auto& child : gameObject().children())
        if (child->activeSelf())
            if (auto* rt = child->GetComponent<RectTransform>()) out.push_back(rt);
    return out;
}

// Fitting comes first because Arrange may align the children within the group's rect, which
// fitting can resize.
void LayoutGroup::Rebuild() {
    FitToContent();
    ArrangeChildren();
}

void LayoutGroup::FitToContent() {
    auto* self = GetComponent<RectTransform>();
    if (!self || !_fitContent) return;
    const Vector2 size = ContentSize(LayoutChildren());
    // Zero is a real size and is applied; only a negative one leaves the axis alone.
    if (size.x >= 0) self->SetSize(0, size.x);
    if (size.y >= 0) self->SetSize(1, size.y);
}

void LayoutGroup::ArrangeChildren() {
    if (GetComponent<RectTransform>()) Arrange(LayoutChildren());
}

void LayoutGroup::Place(RectTransform& child, float x, float y, float width, float height) const {
    child.anchorMin({0, 1});
    child.anchorMax({0, 1});
    child.sizeDelta({width, height});
    const Vector2 pivot = child.pivot();
    // Anchored positions run upwards and refer to the pivot, so y is negated and the pivot's
    // offset added: a 100 x 40 child with a centred pivot placed at (10, 20) gets (60, -40).
    child.anchoredPosition({x + pivot.x * width, -y - (1.0f - pivot.y) * height});
}

}  // namespace Engine
