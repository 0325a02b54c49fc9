#pragma once
#include "Engine/Core/Object.h"
#include "Engine/Scene/Behaviour.h"

namespace Kappora::GameUtils {

class KPManager;
class Ads;

// Base of every service behaviour: finds the services root (and the cross-promotion box) in the
// scene once, for all services.
class BaseManager : public Engine::Behaviour {
    ENGINE_OBJECT(BaseManager, Engine::Behaviour)

    static Engine::Ref<KPManager> KPMANAGER;
    static Engine::Ref<Ads> CROSSPROMO;

    bool isQuitting = false;

    const Engine::Ref<KPManager>& kpManager() const { return KPMANAGER; }
    const Engine::Ref<Ads>& crossPromo() const { return CROSSPROMO; }

protected:
    void OnCreate() override;
    void OnQuit() override;
    void OnDestroy() override;
    virtual void OnDestroyNotQuitting() {}
};

}  // namespace Kappora::GameUtils
