#pragma once
#include "Engine/Core/Math.h"
#include "GameUtils/BaseManager.h"

namespace Kappora::GameUtils {

// The settings panel: shown over the game from the home and in-game menus. The panel's object
// is authored inactive; it closes itself.
class SettingManager : public BaseManager {
    ENGINE_OBJECT(SettingManager, BaseManager)

    inline static const Engine::Color COLOR_ON{1.0f, 1.0f, 1.0f, 1.0f};
    inline static const Engine::Color COLOR_OFF{0.7f, 0.7f, 0.7f, 1.0f};

    // Activates the panel's object.
    void Show();
    void Hide();
};

}  // namespace Kappora::GameUtils
