/*
 * Checks which haptic patterns the vibration manager sends out, by strength, throttle and
 * switches. The fixture installs a recording device as the current one before loading the
 * services, and the tests compare its list of played patterns after each run of requests.
 */
#include <vector>

#include "Engine/Sdk/DesktopHaptics.h"
#include "GameUtils/VibrationManager.h"
#include "ServicesFixture.h"

namespace Kappora {
namespace {

using Engine::HapticPattern;

class VibrationTest : public Testing::ServicesFixture {
protected:
    VibrationTest() {
        Engine::Haptics::Current(&haptics);
        Load();
    }
    // The device is a member and is destroyed after this body, so the global pointer is cleared
    // while it still exists.
    ~VibrationTest() override { Engine::Haptics::Current(nullptr); }
    GameUtils::VibrationManager& vibration() { return *services().vibrationManager(); }

    Engine::DesktopHaptics haptics;
};

TEST_F(VibrationTest, SmartImpactPicksTheStrengthByThresholds) {
    const std::pair<float, HapticPattern> cases[] = {
        {0.2f, HapticPattern::LightImpact}, {0.33f, HapticPattern::LightImpact}, {0.34f, HapticPattern::MediumImpact},
        {0.66f, HapticPattern::MediumImpact}, {0.67f, HapticPattern::HeavyImpact}, {1.0f, HapticPattern::HeavyImpact},
    };
    for (const auto& [impact, pattern] : cases) {
        haptics.Clear();
        // The zero interval switches the throttle off; neighbouring cases share a pattern and no
        // frame passes between them.
        vibration().SmartImpact(impact, 0.0f);
        ASSERT_EQ(haptics.played().size(), 1u) << impact;
        EXPECT_EQ(haptics.played()[0], pattern) << impact;
    }
}

TEST_F(VibrationTest, RepeatsOfAPatternAndKeyAreThrottledByGameTime) {
    vibration().LightImpact();
    vibration().LightImpact();           // throttled
    vibration().LightImpact(0.03f, "a");  // another key
    vibration().SmartImpact(0.1f);       // the same key as the first: throttled
    vibration().Success();
    EXPECT_EQ(haptics.played(), (std::vector{HapticPattern::LightImpact, HapticPattern::LightImpact, HapticPattern::Success}));
    Frames(2);  // 0.033 s
    vibration().LightImpact();
    EXPECT_EQ(haptics.played().size(), 4u);
}

TEST_F(VibrationTest, EitherSwitchOffDropsEveryRequest) {
    config->Vibration = false;
    vibration().HeavyImpact();
    config->Vibration = true;
    data().ToggleVibration();
    vibration().Failure();
    vibration().Warning();
    EXPECT_TRUE(haptics.played().empty());
    data().ToggleVibration();
    // The same pattern was dropped a moment ago in this very frame, so a dropped request does not
    // start the throttle.
    vibration().Warning();
    EXPECT_EQ(haptics.played(), (std::vector{HapticPattern::Warning}));
}

}  // namespace
}  // namespace Kappora
