#pragma once
#include "GameUtils/BaseManager.h"

namespace Kappora::GameUtils {

// Starts the social SDK when the settings asset has its app id, and records an app activation
// once it is initialised. While the SDK's own screen covers the game, game time stands still.
class FBManager : public BaseManager {
    ENGINE_OBJECT(FBManager, BaseManager)

    bool isEnable() const { return _isEnable; }

protected:
    void OnCreate() override;

private:
    void InitCallback();
    void OnHideUnity(bool isGameShown);

    bool _isEnable = false;
};

}  // namespace Kappora::GameUtils
