#pragma once
#include <memory>

#include "Engine/Core/Asset.h"

namespace Engine {
class Sprite;
}

namespace Kappora {

// A potion effect: a kind with a direction, its order icon and the first level that may ask for
// it. An authored, read-only asset shared by ingredients, the registry and customers.
class Effect : public Engine::Asset {
    ENGINE_OBJECT(Effect, Engine::Asset)

    enum class Type_e : int32_t { Agility = 0, Force = 1, Intelligence = 2, Vitality = 3, Fat = 4, Slim = 5 };
    enum class Status_e : int32_t { None = 0, Negative = 1, Positive = 2 };

    // Authored as "type" (the engine's objects already have a type() of their own).
    Type_e effectType = Type_e::Agility;
    std::shared_ptr<Engine::Sprite> sprite;
    Status_e status = Status_e::None;
    int32_t lvl = 1;

    // Equal when kind and direction are equal; icon and level take no part.
    bool Equals(const Effect& other) const { return effectType == other.effectType && status == other.status; }
};

}  // namespace Kappora
