#pragma once
#include <string>
#include <vector>

#include "Engine/Sdk/TenjinSdk.h"

namespace Engine {

// The desktop has no attribution network: the deferred deep link is answered with the data given
// at construction (a setting of the game), at once; events and the consent are recorded in order
// so tests can read them. The API key is kept only to tell whether one was given.
class DesktopTenjin final : public TenjinSdk {
public:
    DesktopTenjin(const std::string& apiKey, DeeplinkData answer) : _hasKey(!apiKey.empty()), _answer(std::move(answer)) {}

    void Connect() override { ++_connects; }
    void GetDeferredDeeplink(std::function<void(const DeeplinkData&)> callback) override {
        if (callback) callback(_answer);
    }
    void SendEvent(const std::string& name) override { _events.push_back(name); }
    void OptIn() override { _consents.push_back(true); }
    void OptOut() override { _consents.push_back(false); }

    bool hasKey() const { return _hasKey; }
    int connects() const { return _connects; }
    const std::vector<std::string>& events() const { return _events; }
    const std::vector<bool>& consents() const { return _consents; }

private:
    bool _hasKey;
    DeeplinkData _answer;
    int _connects = 0;
    std::vector<std::string> _events;
    std::vector<bool> _consents;
};

}  // namespace Engine
