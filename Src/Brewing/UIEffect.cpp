/*
 * Registers the effect icon holder and exposes its three references by name to reflection.
 */
#include "Brewing/UIEffect.h"

#include "Engine/UI/Image.h"

namespace Kappora {

ENGINE_REGISTER(UIEffect)
void UIEffect::Reflect(Engine::TypeBuilder<UIEffect>& t) {
    t.Field("iEffect", &UIEffect::iEffect).Field("iNegative", &UIEffect::iNegative).Field("iPositive", &UIEffect::iPositive);
}

}  // namespace Kappora
