/*
 * Sends the game to Home when next is pressed, after the interstitial or at once when there is no
 * ads service.
 */
#include "Menus/MenuWin.h"

#include "Engine/UI/Button.h"
#include "Framework/Game.h"
#include "Menus/ServiceCalls.h"

namespace Kappora {

ENGINE_REGISTER(MenuWin)
void MenuWin::Reflect(Engine::TypeBuilder<MenuWin>& t) { t.Field("bNext", &MenuWin::bNext); }

void MenuWin::OnStart() {
    AMenu::OnStart();
    if (bNext)
        bNext->onClick.AddListener([] {
            ServiceCalls::ShowInterstitial([] {
                if (GAME) GAME->state(Game::States::Home);
            });
        });
}

}  // namespace Kappora
