/*
 * Registers Component and defines transform(), which needs the full GameObject type that the
 * header only declares.
 */
#include "Engine/Scene/Component.h"

#include "Engine/Scene/GameObject.h"

namespace Engine {

ENGINE_REGISTER(Component)

void Component::Reflect(TypeBuilder<Component>&) {}

Transform& Component::transform() const { return _gameObject->transform(); }

}  // namespace Engine
