/*
 * Sends the game to Home when retry is pressed, after the interstitial or at once when there is no
 * ads service.
 */
#include "Menus/MenuLose.h"

#include "Engine/UI/Button.h"
#include "Framework/Game.h"
#include "Menus/ServiceCalls.h"

namespace Kappora {

ENGINE_REGISTER(MenuLose)
void MenuLose::Reflect(Engine::TypeBuilder<MenuLose>& t) { t.Field("bRetry", &MenuLose::bRetry); }

void MenuLose::OnStart() {
    AMenu::OnStart();
    if (bRetry)
        bRetry->onClick.AddListener([] {
            ServiceCalls::ShowInterstitial([] {
                if (GAME) GAME->state(Game::States::Home);
            });
        });
}

}  // namespace Kappora
