/*
 * Registers the group's settings for reflection and keeps an alpha set from code between 0 and 1.
 */
#include "Engine/UI/CanvasGroup.h"

#include "Engine/Core/Math.h"

namespace Engine {

ENGINE_REGISTER(CanvasGroup)

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::_alpha).Field("interactable", &CanvasGroup::_interactable).Field("blocksRaycasts", &CanvasGroup::_blocksRaycasts);
}

void CanvasGroup::alpha(float value) { _alpha = Math::Clamp01(value); }

}  // namespace Engine
