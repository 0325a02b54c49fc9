#include "GameUtils/SettingManager.h"

#include "Engine/Scene/GameObject.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(SettingManager)
void SettingManager::Reflect(Engine::TypeBuilder<SettingManager>&) {}

void SettingManager::Show() { gameObject().SetActive(true); }

void SettingManager::Hide() { gameObject().SetActive(false); }

}  // namespace Kappora::GameUtils
