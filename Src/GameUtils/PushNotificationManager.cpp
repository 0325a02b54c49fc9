/*
 * Registers the notification service with the engine; it reflects no fields.
 */
#include "GameUtils/PushNotificationManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(PushNotificationManager)
void PushNotificationManager::Reflect(Engine::TypeBuilder<PushNotificationManager>&) {}

}  // namespace Kappora::GameUtils
