#pragma once
#include <functional>
#include <utility>

#include "Engine/Sdk/SocialSdk.h"

namespace Engine {

// The desktop has no social network: initialisation succeeds at once and activations are counted
// so tests can read them. The game is never hidden by it.
class DesktopSocial final : public SocialSdk {
public:
    bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> onInitialized, std::function<void(bool)> onShown) override {
        ++_inits;
        _initialized = true;
        _onShown = std::move(onShown);
        if (onInitialized) onInitialized();
    }
    void ActivateApp() override { ++_activations; }

    int inits() const { return _inits; }
    int activations() const { return _activations; }
    // What a phone's SDK does when its own screen covers the game, and when it leaves.
    void SimulateShown(bool shown) {
        if (_onShown) _onShown(shown);
    }

private:
    bool _initialized = false;
    int _inits = 0;
    int _activations = 0;
    std::function<void(bool)> _onShown;
};

}  // namespace Engine
