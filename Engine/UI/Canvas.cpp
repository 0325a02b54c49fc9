/*
 * Ties a canvas to the UI system while it is enabled, and works out its scale and whether it is a
 * root.
 */
#include "Engine/UI/Canvas.h"

#include "Engine/Core/Screen.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/UISystem.h"

namespace Engine {

ENGINE_REGISTER(Canvas)

void Canvas::Reflect(TypeBuilder<Canvas>& t) { t.Field("sortOrder", &Canvas::_sortOrder); }

float Canvas::ScaleFactor() {
    const int h = Screen::height();
    // A height of 1344 gives 0.5; without a height the scale stays 1 rather than 0.
    return h > 0 ? static_cast<float>(h) / ReferenceHeight : 1.0f;
}

bool Canvas::isRootCanvas() const {
    // Looks at the direct parent only.
    const GameObject* parent = gameObject().parent();
    return !parent || !parent->GetComponent<RectTransform>();
}

void Canvas::OnCreate() {
    Behaviour::OnCreate();
    RequireRectTransform(*this);
}

void Canvas::OnEnable() {
    Behaviour::OnEnable();
    Runtime::Current().Service<UISystem>().Register(*this);
}

void Canvas::OnDisable() {
    Behaviour::OnDisable();
    if (auto* ui = Runtime::Current().FindService<UISystem>()) ui->Unregister(*this);
}

}  // namespace Engine
