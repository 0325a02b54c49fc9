#pragma once
#include <functional>

namespace Engine {

// The social SDK: initialised once, then told of each app activation. While it is on screen it
// may hide the game, telling so through the shown/hidden callback (true: the game is shown).
class SocialSdk {
public:
    virtual ~SocialSdk() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Init(std::function<void()> onInitialized, std::function<void(bool)> onShown) = 0;
    virtual void ActivateApp() = 0;

    // The implementation installed last; when none is, a process-wide desktop one.
    static SocialSdk& Current();
    // Installs an implementation (not owned), or the default back with nullptr.
    static void Current(SocialSdk* sdk);
};

}  // namespace Engine
