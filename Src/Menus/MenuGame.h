#pragma once
#include "Menus/AMenu.h"

namespace Engine {
class Button;
}

namespace Kappora {

// The in-game screen: the settings, shop and mix buttons and the place of the pre-mix countdown.
// Closing the shop that follows the level-complete screen shows this screen again, and that
// starts the next level.
class MenuGame : public AMenu {
    ENGINE_OBJECT(MenuGame, AMenu)

    Engine::Ref<Engine::Button> bSetting;
    Engine::Ref<Engine::Button> bShop;
    Engine::Ref<Engine::Button> bMix;
    Engine::Ref<Engine::GameObject> counter;  // the pre-mix countdown

    // Shows the screen with the countdown, the mix button and the ingredient picker hidden.
    void Display() override;

    // The level being played: the stored level when the game last entered Playing.
    int levelPlayed() const { return _levelPlayed; }

    // The shop can be opened only while drags turn the view, never from the mix press to the mix end.
    static bool ShopAvailable();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void StartNextLevel();
    void ShowShopButton();

    int _levelPlayed = 0;
};

}  // namespace Kappora
