#pragma once
#include <string>

#include "GameUtils/BaseManager.h"

namespace Kappora::GameUtils {

// Base of the attribution services: started by MmpManager once advertisements have started, told
// of named events and of the player's consent. Every operation does nothing here.
class MmpBaseManager : public BaseManager {
    ENGINE_OBJECT(MmpBaseManager, BaseManager)

    virtual void Init() {}
    virtual void SendEvent(const std::string& eventName) {}
    virtual void SetConsent(bool consent) {}
};

}  // namespace Kappora::GameUtils
