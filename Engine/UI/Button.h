#pragma once
#include "Engine/Core/Event.h"
#include "Engine/UI/Selectable.h"

namespace Engine {

// A pressable button: a press that lands on it and is released over it clicks, running the
// listeners of onClick (authored ones first, then those added in code with AddListener).
class Button : public Selectable {
    ENGINE_OBJECT(Button, Selectable)

    AuthoredEvent<> onClick;

    // Raised by every button's click, before its own listeners (button sounds, for example).
    static Event<Button&>& onAnyClick();

    // Clicks as if pressed and released (for scripts and tests); nothing when not interactable.
    void Click();

protected:
    void OnClick() override;
};

}  // namespace Engine
