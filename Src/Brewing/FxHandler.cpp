/*
 * Keeps one shared pool reachable through a static reference and looks its templates up by name.
 */
#include "Brewing/FxHandler.h"

#include "Engine/Scene/Runtime.h"

namespace Kappora {

ENGINE_REGISTER(FxHandler)
void FxHandler::Reflect(Engine::TypeBuilder<FxHandler>& t) { t.Field("fxs", &FxHandler::fxs); }

Engine::Ref<FxHandler> FxHandler::instance;

void FxHandler::OnCreate() {
    KPBehaviour::OnCreate();
    // A later pool destroys itself here and leaves the reference to the first one untouched.
    if (instance && instance.get() != this) {
        Engine::Destroy(this);
        return;
    }
    instance = Engine::Ref<FxHandler>(this);
}

Engine::Ref<Engine::GameObject> FxHandler::Get(const std::string& fxName) {
    if (!instance) return {};
    // Empty slots are skipped, and of two templates with the same name the earlier is returned.
    for (const auto& fx : instance->fxs)
        if (fx && fx->name() == fxName) return fx;
    return {};
}

}  // namespace Kappora
