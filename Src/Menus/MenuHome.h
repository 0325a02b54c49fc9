#pragma once
#include "Menus/AMenu.h"

namespace Engine {
class Button;
}

namespace Kappora {

// The home screen: play (after an interstitial), settings and remove-ads buttons; while shown it
// keeps the remove-ads button and the no-connection notice up to date.
class MenuHome : public AMenu {
    ENGINE_OBJECT(MenuHome, AMenu)

    Engine::Ref<Engine::Button> bPlay;
    Engine::Ref<Engine::Button> bSetting;
    Engine::Ref<Engine::Button> bRemoveAds;

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
};

}  // namespace Kappora
