/*
 * Registers the behaviour with the engine and reflects no fields.
 */
#include "Player/Shortcut.h"

namespace Kappora {

ENGINE_REGISTER(Shortcut)
void Shortcut::Reflect(Engine::TypeBuilder<Shortcut>&) {}

}  // namespace Kappora
