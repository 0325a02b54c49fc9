/*
 * Hands out the installed SocialSdk, or a desktop one built when first asked for with none
 * installed.
 */
#include "Engine/Sdk/SocialSdk.h"

#include "Engine/Sdk/DesktopSocial.h"

namespace Engine {
namespace {
SocialSdk* installed = nullptr;
}

SocialSdk& SocialSdk::Current() {
    if (installed) return *installed;
    static DesktopSocial desktop;
    return desktop;
}

void SocialSdk::Current(SocialSdk* sdk) { installed = sdk; }

}  // namespace Engine
