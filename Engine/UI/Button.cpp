#include "Engine/UI/Button.h"

namespace Engine {

ENGINE_REGISTER(Button)

void Button::Reflect(TypeBuilder<Button>& t) { t.Field("onClick", &Button::onClick); }

void Button::Click() {
    if (IsInteractable()) OnClick();
}

void Button::OnClick() { onClick.Invoke(); }

}  // namespace Engine
