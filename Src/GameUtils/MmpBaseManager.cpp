/*
 * Registers the attribution base type with the engine; it reflects no fields.
 */
#include "GameUtils/MmpBaseManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(MmpBaseManager)
void MmpBaseManager::Reflect(Engine::TypeBuilder<MmpBaseManager>&) {}

}  // namespace Kappora::GameUtils
