#pragma once
#include "Engine/Sdk/RatePopup.h"
#include "GameUtils/BaseManager.h"

namespace Kappora::GameUtils {

// The front of the rate-the-game popup package. When the settings asset enables the popup, it
// hands the package the game's store identifiers at its first frame; the package's own rules
// decide when a requested popup comes (see Engine::DesktopRatePopup on the desktop, whose texts
// it gives in the player's language).
class RateManager : public BaseManager {
    ENGINE_OBJECT(RateManager, BaseManager)

    // The package's popup is on screen.
    bool IsShow() const;
    // Asks the package for its popup: with force, regardless of its display rules.
    void Show(bool force = false);
    // After a game: a won game asks for the popup when the settings asset enables it.
    void OnGameFinished(bool levelComplete);

protected:
    void OnStart() override;
};

}  // namespace Kappora::GameUtils
