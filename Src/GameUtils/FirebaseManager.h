#pragma once
#include "GameUtils/BaseManager.h"

namespace Kappora::GameUtils {

// The crash and analytics reporting service of the phones; this platform has none, so it does
// nothing and only holds its place under the services root.
class FirebaseManager : public BaseManager {
    ENGINE_OBJECT(FirebaseManager, BaseManager)
};

}  // namespace Kappora::GameUtils
