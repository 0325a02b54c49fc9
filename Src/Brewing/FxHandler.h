#pragma once
#include <string>
#include <vector>

#include "Framework/KPBehaviour.h"

namespace Kappora {

// The pool of visual-effect templates, found by object name; the first pool registered wins.
class FxHandler : public KPBehaviour {
    ENGINE_OBJECT(FxHandler, KPBehaviour)

    std::vector<Engine::Ref<Engine::GameObject>> fxs;
    static Engine::Ref<FxHandler> instance;

    // The first template named exactly fxName, or empty; no copy is made.
    static Engine::Ref<Engine::GameObject> Get(const std::string& fxName);

protected:
    void OnCreate() override;
};

}  // namespace Kappora
