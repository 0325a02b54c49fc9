#pragma once
#include <string>

#include "Engine/Core/Event.h"
#include "GameUtils/BaseManager.h"

namespace Kappora::GameUtils {

// The purchase front. This configuration has no store: nothing is bought, restored or priced,
// and nothing raises onPurchased.
class InAppManager : public BaseManager {
    ENGINE_OBJECT(InAppManager, BaseManager)

    // Carries the id of a purchased product.
    Engine::Event<const std::string&>& onPurchased() { return _onPurchased; }

    void BuyProductID(const std::string& productId) {}
    void RestorePurchases() {}
    std::string GetProductPrice(const std::string& productId) const { return ""; }
    // Reads the remove-ads product from the settings and returns: no purchase here.
    void BuyProductIDAdsRemove();

private:
    Engine::Event<const std::string&> _onPurchased;
};

}  // namespace Kappora::GameUtils
