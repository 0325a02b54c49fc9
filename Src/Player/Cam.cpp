#include "Player/Cam.h"

namespace Kappora {

ENGINE_REGISTER(Cam)
void Cam::Reflect(Engine::TypeBuilder<Cam>&) {}

}  // namespace Kappora
