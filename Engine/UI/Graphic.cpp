/*
 * Gives each graphic a RectTransform when it is created and combines its colour with the run-time
 * multipliers for drawing.
 */
#include "Engine/UI/Graphic.h"

#include "Engine/Scene/GameObject.h"

#include "Engine/UI/RectTransform.h"

namespace Engine {

ENGINE_REGISTER(Graphic)

void Graphic::Reflect(TypeBuilder<Graphic>& t) { t.Field("color", &Graphic::_color).Field("raycastTarget", &Graphic::_raycastTarget); }

void Graphic::OnCreate() {
    Behaviour::OnCreate();
    RequireRectTransform(*this);
}

// Dereferenced without a check, relying on OnCreate having required the component.
RectTransform& Graphic::rectTransform() const { return *GetComponent<RectTransform>(); }

Color Graphic::DrawColor(float groupAlpha) const {
    return {_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b, _color.a * _tint.a * _visibility * groupAlpha};
}

}  // namespace Engine
