#pragma once
#include "Engine/Core/Math.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/UI/UIDrawContext.h"

namespace Engine {

class RectTransform;

// Something a canvas draws inside its RectTransform: a colour, and whether it catches presses
// (raycastTarget). Graphics draw in the order of the hierarchy, parents before children and
// siblings in order, so later ones are on top and are hit first.
class Graphic : public Behaviour {
    ENGINE_OBJECT(Graphic, Behaviour)

    Color color() const { return _color; }
    void color(const Color& value) { _color = value; }
    float alpha() const { return _color.a; }
    void alpha(float value) { _color.a = value; }
    bool raycastTarget() const { return _raycastTarget; }
    void raycastTarget(bool value) { _raycastTarget = value; }

    // Run-time multipliers that leave the authored colour alone: a button's state tint and an
    // extra alpha (a toggle's check mark shows and hides through it).
    Color tint() const { return _tint; }
    void tint(const Color& value) { _tint = value; }
    float visibility() const { return _visibility; }
    void visibility(float value) { _visibility = value; }

    RectTransform& rectTransform() const;
    // The colour to draw with under canvas groups of the given alpha.
    Color DrawColor(float groupAlpha) const;

    virtual void Draw(const UIDrawContext& context) {}
    // Makes ready now what the first Draw would otherwise make (pictures decoded and on the GPU,
    // a text's glyph pictures), so that a screen's first shown frame costs no more than the next;
    // nothing without a GL context. True when it did work, false when all was ready already.
    virtual bool Prepare() { return false; }
    // Whether a point of the graphic's own frame catches a press; the rect by default.
    virtual bool Raycast(const Vector2& local, const Rect& rect) const { return rect.Contains(local); }

protected:
    void OnCreate() override;

    Color _color{1, 1, 1, 1};
    bool _raycastTarget = true;

private:
    Color _tint{1, 1, 1, 1};
    float _visibility = 1.0f;
};

}  // namespace Engine
