#pragma once
#include "Menus/AMenu.h"

namespace Kappora {

// Holder of the first level's tutorial hints. It stays shown for a run that starts on level 1
// and hides itself otherwise; the hints are shown and hidden by the steps they explain.
class MenuTutorial : public AMenu {
    ENGINE_OBJECT(MenuTutorial, AMenu)

    Engine::Ref<Engine::GameObject> look;
    Engine::Ref<Engine::GameObject> book;
    Engine::Ref<Engine::GameObject> ingredients;
    Engine::Ref<Engine::GameObject> potion;
    Engine::Ref<Engine::GameObject> mix;
    Engine::Ref<Engine::GameObject> mixing;

protected:
    void OnStart() override;
};

}  // namespace Kappora
