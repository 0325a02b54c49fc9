/*
 * Runs the unload that UnloadUnusedAssets asked for and writes the loaders' log line.
 */
#include "Framework/AResourcesManager.h"

namespace Kappora {

ENGINE_REGISTER(AResourcesManager)
void AResourcesManager::Reflect(Engine::TypeBuilder<AResourcesManager>&) {}

void AResourcesManager::OnUpdate() {
    KPBehaviour::OnUpdate();
    if (!_needUnload) return;
    // Cleared first, so a request made during the unload survives for the next frame.
    _needUnload = false;
    Engine::Resources::Current().UnloadUnusedAssets();
}

void AResourcesManager::LogLoaded(const std::string& path, size_t count, const std::string& typeName) {
    Engine::Log::Info("[" + path + "] : " + std::to_string(count) + " " + typeName + " load !");
}

}  // namespace Kappora
