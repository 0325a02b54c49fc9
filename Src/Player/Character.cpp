/*
 * Registers the marker that Player looks up among its children.
 */
#include "Player/Character.h"

namespace Kappora {

ENGINE_REGISTER(Character)
void Character::Reflect(Engine::TypeBuilder<Character>&) {}

}  // namespace Kappora
