/*
 * Passes a click on, first to the event shared by all buttons, then to this button's own
 * listeners.
 */
#include "Engine/UI/Button.h"

namespace Engine {

ENGINE_REGISTER(Button)

void Button::Reflect(TypeBuilder<Button>& t) { t.Field("onClick", &Button::onClick); }

void Button::Click() {
    if (IsInteractable()) OnClick();
}

Event<Button&>& Button::onAnyClick() {
    static Event<Button&> event;
    return event;
}

void Button::OnClick() {
    onAnyClick().Invoke(*this);
    onClick.Invoke();
}

}  // namespace Engine
