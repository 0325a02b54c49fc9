/*
 * Registers the type with the engine; Reflect declares no fields.
 */
#include "GameUtils/FirebaseManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(FirebaseManager)
void FirebaseManager::Reflect(Engine::TypeBuilder<FirebaseManager>&) {}

}  // namespace Kappora::GameUtils
