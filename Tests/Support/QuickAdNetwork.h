#pragma once
// Test network settings that make tests short: start-up in 1 s, loads in 0.5 s, the close button
// after 3 s (interstitial) or 2 s (rewarded), the reward at 5 s; everything else as packaged.
#include <memory>

#include "Engine/Sdk/TestAdNetworkSettings.h"

namespace Engine::Testing {

inline std::shared_ptr<TestAdNetworkSettings> QuickAdNetworkSettings() {
    auto s = std::make_shared<TestAdNetworkSettings>();
    s->startupDelay = 1.0f;
    s->loadDelay = 0.5f;
    s->interstitialMinimumTime = 3.0f;
    s->rewardedMinimumTime = 2.0f;
    s->rewardedWatchTime = 5.0f;
    return s;
}

}  // namespace Engine::Testing
