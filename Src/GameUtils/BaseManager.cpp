#include "GameUtils/BaseManager.h"

#include "Engine/Scene/Runtime.h"
#include "GameUtils/KPManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(BaseManager)
void BaseManager::Reflect(Engine::TypeBuilder<BaseManager>&) {}

Engine::Ref<KPManager> BaseManager::KPMANAGER;
Engine::Ref<Ads> BaseManager::CROSSPROMO;

void BaseManager::OnCreate() {
    Behaviour::OnCreate();
    // The cross-promotion box is a later service: until it exists, only the root is looked for.
    if (KPMANAGER) return;
    Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
    if (!runtime) return;
    for (Engine::GameObject* root : runtime->activeScene().rootObjects()) {
        if (KPManager* found = root->GetComponentInChildren<KPManager>(true)) {
            KPMANAGER = Engine::Ref<KPManager>(found);
            return;
        }
    }
}

void BaseManager::OnQuit() {
    Behaviour::OnQuit();
    isQuitting = true;
}

void BaseManager::OnDestroy() {
    Behaviour::OnDestroy();
    if (!isQuitting) OnDestroyNotQuitting();
}

}  // namespace Kappora::GameUtils
