/*
 * Hands a bottle's colour to the liquid volumes in its children, keeping its own copy to answer
 * color(), and breaks the bottle by switching its object off.
 */
#include "Engine/Render/LiquidBottle.h"

#include "Engine/Render/LiquidVolume.h"
#include "Engine/Scene/GameObject.h"

namespace Engine {

ENGINE_REGISTER(LiquidBottle)

void LiquidBottle::Reflect(TypeBuilder<LiquidBottle>& t) {
    t.Field("color", &LiquidBottle::_color).Method("Smash", &LiquidBottle::Smash);
}

void LiquidBottle::color(Color value) {
    _color = value;
    for (LiquidVolume* volume : GetComponentsInChildren<LiquidVolume>(true)) volume->liquidColor(value);
}

void LiquidBottle::Smash() { gameObject().SetActive(false); }

}  // namespace Engine
