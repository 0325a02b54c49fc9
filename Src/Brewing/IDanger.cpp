/*
 * Starts one endless fade on the object's image; without an image it does nothing.
 */
#include "Brewing/IDanger.h"

#include "Engine/Tween/Tween.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/UITweens.h"

namespace Kappora {

ENGINE_REGISTER(IDanger)
void IDanger::Reflect(Engine::TypeBuilder<IDanger>& t) { t.Field("time", &IDanger::time); }

void IDanger::OnStart() {
    KPBehaviour::OnStart();
    // Yoyo runs each second pass backwards, so at 0.5 a full blink takes one second.
    if (auto* image = GetComponent<Engine::Image>())
        Engine::UITween::Fade(*image, 0.0f, time).SetEase(Engine::Ease::Linear).SetLoops(-1, Engine::LoopType::Yoyo);
}

}  // namespace Kappora
