/*
 * Picks which AdjustSdk the game uses: the installed one, or a desktop one built on first need.
 */
#include "Engine/Sdk/AdjustSdk.h"

#include "Engine/Sdk/DesktopAdjust.h"

namespace Engine {
namespace {
AdjustSdk* installed = nullptr;
}

AdjustSdk& AdjustSdk::Current() {
    if (installed) return *installed;
    static DesktopAdjust desktop;
    return desktop;
}

void AdjustSdk::Current(AdjustSdk* sdk) { installed = sdk; }

}  // namespace Engine
