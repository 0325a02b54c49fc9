#pragma once
#include <string>

namespace Engine {

class GameObject;

// The rate-the-game popup package: one instance, told the game's store identifiers, asked to show
// its popup either under its own display rules or regardless of them. Its texts and rules are its
// own; while the popup is on screen its object is given, so callers can keep out of its way.
class RatePopup {
public:
    virtual ~RatePopup() = default;
    // The game's id in the other platform's store and this platform's package id.
    virtual void SetStoreIds(const std::string& otherPlatformAppId, const std::string& packageId) = 0;
    // Asks for the popup; the package decides under its rules whether it comes now.
    virtual void ShowPopup() = 0;
    // Shows the popup at once, whatever the rules say.
    virtual void ForceShowPopup() = 0;
    // The popup's object while it is on screen; nullptr otherwise.
    virtual GameObject* popup() const = 0;

    // The implementation installed last; when none is, the running game's desktop package.
    static RatePopup& Current();
    // Installs an implementation (not owned), or the default back with nullptr.
    static void Current(RatePopup* popup);
};

}  // namespace Engine
