/*
 * Keeps the press state of a widget and shows it as a tint and a scale. The pointer methods change
 * _pressed and _over, then call RefreshLook(), which derives the look from both flags and
 * IsInteractable(). A click reaches OnClick() only through PointerUp().
 */
#include "Engine/UI/Selectable.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/RectTransform.h"

namespace Engine {

ENGINE_REGISTER(Selectable)

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
    t.Field("interactable", &Selectable::_interactable)
        .Field("targetGraphic", &Selectable::_targetGraphic)
        .Field("normalColor", &Selectable::_normalColor)
        .Field("pressedColor", &Selectable::_pressedColor)
        .Field("disabledColor", &Selectable::_disabledColor)
        .Field("pressedScale", &Selectable::_pressedScale);
}

void Selectable::OnCreate() {
    Behaviour::OnCreate();
    RequireRectTransform(*this);
    // A graphic that is already set is kept; otherwise the object's own is used, and RefreshLook()
    // copes with there being none.
    if (!_targetGraphic) _targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnLateUpdate() {
    Behaviour::OnLateUpdate();
    RefreshLook();
}

void Selectable::OnDisable() {
    Behaviour::OnDisable();
    // Without this reset a widget disabled in mid-press would still look pressed when enabled
    // again.
    _pressed = _over = false;
    RefreshLook();
}

bool Selectable::IsInteractable() const {
    if (!_interactable || !isActiveAndEnabled()) return false;
    // Starts at the object itself, so a group beside this component counts too. One blocking group
    // anywhere above is enough, while disabled groups are passed over.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (auto* group : o->GetComponents<CanvasGroup>())
            if (group->enabled() && !group->interactable()) return false;
    return true;
}

void Selectable::PointerDown() {
    if (!IsInteractable()) return;
    _pressed = _over = true;
    RefreshLook();
}

void Selectable::PointerOver(bool over) {
    _over = over;
    RefreshLook();
}

void Selectable::PointerUp(bool click) {
    // Remembered before the flags are cleared, so that OnClick() runs with the widget already
    // released. Interactability is tested again because it may have changed since the press.
    const bool wasPressed = _pressed;
    _pressed = _over = false;
    RefreshLook();
    if (wasPressed && click && IsInteractable()) OnClick();
}

void Selectable::PointerCancel() {
    _pressed = _over = false;
    RefreshLook();
}

void Selectable::RefreshLook() {
    const bool down = isPressed();
    if (Graphic* g = _targetGraphic.get()) g->tint(!IsInteractable() ? _disabledColor : down ? _pressedColor : _normalColor);
    if (auto* rt = GetComponent<RectTransform>()) rt->pressScale(down ? _pressedScale : 1.0f);
}

}  // namespace Engine
