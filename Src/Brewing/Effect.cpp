/*
 * Registers the effect asset with the engine's reflection: both enums by name, then the four
 * fields.
 */
#include "Brewing/Effect.h"

#include "Engine/Render/Sprite.h"

namespace Kappora {

ENGINE_REGISTER(Effect)
void Effect::Reflect(Engine::TypeBuilder<Effect>& t) {
    // These strings stand apart from the enumerators, so renaming one in C++ leaves the name that
    // reflection knows unchanged.
    t.Enum<Type_e>({{"Agility", Type_e::Agility},
                    {"Force", Type_e::Force},
                    {"Intelligence", Type_e::Intelligence},
                    {"Vitality", Type_e::Vitality},
                    {"Fat", Type_e::Fat},
                    {"Slim", Type_e::Slim}});
    t.Enum<Status_e>({{"None", Status_e::None}, {"Negative", Status_e::Negative}, {"Positive", Status_e::Positive}});
    t.Field("type", &Effect::effectType).Field("sprite", &Effect::sprite).Field("status", &Effect::status).Field("lvl", &Effect::lvl);
}

}  // namespace Kappora
