#pragma once
#include "Engine/UI/LayoutGroup.h"

namespace Engine {

// Children one after the other, top to bottom (vertical) or left to right (horizontal), with
// spacing between them. Along the stacking axis each child keeps its own size unless
// controlChildSize splits the free length evenly; across it each child keeps its size unless
// controlChildSize makes it as wide (or tall) as the group inside its padding. childAlignment
// places the whole stack and each child within the group.
class StackLayoutGroup : public LayoutGroup {
    ENGINE_OBJECT(StackLayoutGroup, LayoutGroup)

    float spacing() const { return _spacing; }
    void spacing(float value) { _spacing = value; }
    bool controlChildWidth() const { return _controlChildWidth; }
    void controlChildWidth(bool value) { _controlChildWidth = value; }
    bool controlChildHeight() const { return _controlChildHeight; }
    void controlChildHeight(bool value) { _controlChildHeight = value; }
    bool vertical() const { return _vertical; }

protected:
    explicit StackLayoutGroup(bool vertical = true) : _vertical(vertical) {}
    Vector2 ContentSize(const std::vector<RectTransform*>& children) const override;
    void Arrange(const std::vector<RectTransform*>& children) override;

    float _spacing = 0;
    bool _controlChildWidth = false;
    bool _controlChildHeight = false;

private:
    bool _vertical;
};

class VerticalLayoutGroup final : public StackLayoutGroup {
    ENGINE_OBJECT(VerticalLayoutGroup, StackLayoutGroup)
    VerticalLayoutGroup() : StackLayoutGroup(true) {}
};

class HorizontalLayoutGroup final : public StackLayoutGroup {
    ENGINE_OBJECT(HorizontalLayoutGroup, StackLayoutGroup)
    HorizontalLayoutGroup() : StackLayoutGroup(false) {}
};

}  // namespace Engine
