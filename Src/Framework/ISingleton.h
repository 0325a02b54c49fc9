#pragma once
#include "Engine/Scene/Runtime.h"
#include "Framework/Module.h"

namespace Kappora {

// One live instance per type T (T derives from ISingleton<T>): the first one created becomes
// Instance; a later one removes itself at creation. Derived creation code still runs once on a
// newcomer, before the engine removes it at the end of the frame.
template <class T>
class ISingleton : public Module {
public:
    static const Engine::Ref<T>& Instance() { return _instance; }
    static void ResetInstance() { _instance.reset(); }

protected:
    void OnCreate() override {
        Module::OnCreate();
        if (_instance) {
            Engine::Destroy(this);
            return;
        }
        _instance = Engine::Ref<T>(static_cast<T*>(this));
    }
    void OnDestroy() override {
        Module::OnDestroy();
        if (_instance.stale() == static_cast<T*>(this)) ResetInstance();
    }

private:
    inline static Engine::Ref<T> _instance;
};

}  // namespace Kappora
