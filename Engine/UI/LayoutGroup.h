#pragma once
#include <vector>

#include "Engine/Core/Type.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/UI/TextAnchor.h"

namespace Engine {

class RectTransform;

// Places the active children of its object (each with a RectTransform): the UI system runs every
// layout group before hit testing and drawing, parents before children. A placed child gets
// anchors and pivot-relative position at the group's top-left corner and its size set, so any
// authored anchors of placed children are overridden. With fitContent the group also resizes its
// own rect along its stacking axis (height for vertical lists and grids) to hold every child,
// which is what a scrolled list's content needs.
class LayoutGroup : public Behaviour {
    ENGINE_OBJECT(LayoutGroup, Behaviour)

    RectOffset padding() const { return _padding; }
    void padding(const RectOffset& value) { _padding = value; }
    TextAnchor childAlignment() const { return _childAlignment; }
    void childAlignment(TextAnchor value) { _childAlignment = value; }
    bool fitContent() const { return _fitContent; }
    void fitContent(bool value) { _fitContent = value; }

    // Resizes itself to its content (when fitContent) and places the children.
    void Rebuild();
    void FitToContent();
    void ArrangeChildren();

protected:
    void OnCreate() override;
    // The size the children need, including padding (x, y); negative where it does not apply.
    virtual Vector2 ContentSize(const std::vector<RectTransform*>& children) const { return {-1, -1}; }
    virtual void Arrange(const std::vector<RectTransform*>& children) {}
    // Places a child: top-left corner at (x, y) measured right and down from the group's top-left.
    void Place(RectTransform& child, float x, float y, float width, float height) const;
    std::vector<RectTransform*> LayoutChildren() const;

    RectOffset _padding;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
    bool _fitContent = false;
};

}  // namespace Engine
