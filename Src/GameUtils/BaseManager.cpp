/*
 * Searches the active scene for two shared services and keeps them in static references that the
 * derived managers read. The search is part of each manager's OnCreate and ends as soon as nothing
 * is left to find. Quitting sets a flag that OnDestroy reads to choose whether the
 * OnDestroyNotQuitting hook runs.
 */
#include "GameUtils/BaseManager.h"

#include "Engine/Scene/Runtime.h"
#include "GameUtils/KPManager.h"
// The cross-promotion box is looked for once its type exists.
#if __has_include("GameUtils/Ads.h")
#include "GameUtils/Ads.h"
#define KAPPORA_HAS_CROSSPROMO 1
constexpr bool kHasCrossPromo = true;
#else
constexpr bool kHasCrossPromo = false;
#endif

namespace Kappora::GameUtils {

ENGINE_REGISTER(BaseManager)
void BaseManager::Reflect(Engine::TypeBuilder<BaseManager>&) {}

Engine::Ref<KPManager> BaseManager::KPMANAGER;
Engine::Ref<Ads> BaseManager::CROSSPROMO;

void BaseManager::OnCreate() {
    Behaviour::OnCreate();
    // Without the Ads header CROSSPROMO stays empty, so !kHasCrossPromo counts it as settled;
    // otherwise every new manager would walk the scene again.
    if (KPMANAGER && (CROSSPROMO || !kHasCrossPromo)) return;
    Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
    if (!runtime) return;
    for (Engine::GameObject* root : runtime->activeScene().rootObjects()) {
        if (!KPMANAGER)
            if (KPManager* found = root->GetComponentInChildren<KPManager>(true)) KPMANAGER = Engine::Ref<KPManager>(found);
#ifdef KAPPORA_HAS_CROSSPROMO
        if (!CROSSPROMO)
            if (Ads* found = root->GetComponentInChildren<Ads>(true)) CROSSPROMO = Engine::Ref<Ads>(found);
#endif
        if (KPMANAGER && (CROSSPROMO || !kHasCrossPromo)) return;
    }
}

void BaseManager::OnQuit() {
    Behaviour::OnQuit();
    isQuitting = true;
}

void BaseManager::OnDestroy() {
    Behaviour::OnDestroy();
    // Relies on OnQuit having set the flag first, so an override of OnQuit or OnDestroy must call
    // this base version.
    if (!isQuitting) OnDestroyNotQuitting();
}

}  // namespace Kappora::GameUtils
