#pragma once
#include <string>

#include "GameUtils/BaseManager.h"

namespace Kappora::GameUtils {

// Local notifications of the phones; this platform schedules none: there is no status to report
// and nothing to delete.
class PushNotificationManager : public BaseManager {
    ENGINE_OBJECT(PushNotificationManager, BaseManager)

    std::string GetStatus() const { return ""; }
    void DeleteNotification(const std::string& key) {}
};

}  // namespace Kappora::GameUtils
