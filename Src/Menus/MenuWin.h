#pragma once
#include "Menus/AMenu.h"

namespace Engine {
class Button;
}

namespace Kappora {

// The win screen: its button returns the game through Home to Playing, after an interstitial.
class MenuWin : public AMenu {
    ENGINE_OBJECT(MenuWin, AMenu)

    Engine::Ref<Engine::Button> bNext;

protected:
    void OnStart() override;
};

}  // namespace Kappora
