#pragma once
#include "Menus/AMenu.h"

namespace Engine {
class Button;
}

namespace Kappora {

// The lose screen: its button returns the game through Home to Playing, after an interstitial.
class MenuLose : public AMenu {
    ENGINE_OBJECT(MenuLose, AMenu)

    Engine::Ref<Engine::Button> bRetry;

protected:
    void OnStart() override;
};

}  // namespace Kappora
