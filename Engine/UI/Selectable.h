#pragma once
#include "Engine/Scene/Behaviour.h"
#include "Engine/UI/Graphic.h"

namespace Engine {

// Base of the pressable widgets (Button, Toggle). The UI system sends it the press: PointerDown
// when a press lands on it, PointerOver while the finger moves on or off it, PointerUp at the
// release (click true when released over it), PointerCancel when a scroll takes the drag.
// While pressed and over it, the target graphic takes the pressed colour and the object shrinks
// slightly (a visual scale; hit testing ignores it). A non-interactable one (itself, or under a
// CanvasGroup that is not interactable) shows the disabled colour and ignores presses, which it
// still catches.
class Selectable : public Behaviour {
    ENGINE_OBJECT(Selectable, Behaviour)

    bool interactable() const { return _interactable; }
    void interactable(bool value) {
        _interactable = value;
        RefreshLook();
    }
    // interactable, enabled and not under a non-interactable CanvasGroup.
    bool IsInteractable() const;
    bool isPressed() const { return _pressed && _over; }

    Graphic* targetGraphic() const { return _targetGraphic.get(); }
    void targetGraphic(Graphic* value) { _targetGraphic = Ref<Graphic>(value); }
    Color normalColor() const { return _normalColor; }
    void normalColor(const Color& value) { _normalColor = value; }
    Color pressedColor() const { return _pressedColor; }
    void pressedColor(const Color& value) { _pressedColor = value; }
    Color disabledColor() const { return _disabledColor; }
    void disabledColor(const Color& value) { _disabledColor = value; }
    float pressedScale() const { return _pressedScale; }
    void pressedScale(float value) { _pressedScale = value; }

    void PointerDown();
    void PointerOver(bool over);
    void PointerUp(bool click);
    void PointerCancel();

    // Applies the look of the current state to the target graphic; the UI system calls it before
    // drawing.
    void RefreshLook();

protected:
    void OnCreate() override;
    void OnLateUpdate() override;  // keeps the look in step with groups above
    void OnDisable() override;
    virtual void OnClick() {}

private:
    bool _interactable = true;
    Ref<Graphic> _targetGraphic;
    Color _normalColor{1, 1, 1, 1};
    Color _pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float _pressedScale = 0.95f;
    bool _pressed = false;
    bool _over = false;
};

}  // namespace Engine
