#pragma once
#include "Engine/Scene/Behaviour.h"

namespace Engine {

// Applies to a whole UI subtree: alpha multiplies every graphic's colour below it; interactable
// false makes every button and toggle below it non-interactable (disabled look); blocksRaycasts
// false makes nothing below it catch presses, so they pass to what lies underneath or to the
// gestures. Nested groups combine.
class CanvasGroup : public Behaviour {
    ENGINE_OBJECT(CanvasGroup, Behaviour)

    float alpha() const { return _alpha; }
    void alpha(float value);
    bool interactable() const { return _interactable; }
    void interactable(bool value) { _interactable = value; }
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void blocksRaycasts(bool value) { _blocksRaycasts = value; }

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

}  // namespace Engine
