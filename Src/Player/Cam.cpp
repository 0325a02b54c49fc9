/*
 * Registers the camera holder and exposes its camera field to reflection.
 */
#include "Player/Cam.h"

#include "Engine/Render/Camera.h"

namespace Kappora {

ENGINE_REGISTER(Cam)
void Cam::Reflect(Engine::TypeBuilder<Cam>& t) { t.Field("kpCamera", &Cam::kpCamera); }

}  // namespace Kappora
