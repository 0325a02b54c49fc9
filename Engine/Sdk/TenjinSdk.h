#pragma once
#include <functional>
#include <map>
#include <string>

namespace Engine {

// The deferred deep link's answer: attribution facts by name ("ad_network", "campaign_id", ...).
using DeeplinkData = std::map<std::string, std::string>;

// The second attribution SDK: one instance per API key, connected at start-up; it answers the
// install's deferred deep link once, records named events and follows the player's consent.
// Its callbacks arrive on the main thread.
class TenjinSdk {
public:
    virtual ~TenjinSdk() = default;
    virtual void Connect() = 0;
    virtual void GetDeferredDeeplink(std::function<void(const DeeplinkData&)> callback) = 0;
    virtual void SendEvent(const std::string& name) = 0;
    virtual void OptIn() = 0;
    virtual void OptOut() = 0;
};

}  // namespace Engine
