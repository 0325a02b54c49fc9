// The real main scene played by the built-in player: what a level sounds and feels like, the
// player's switches silencing it, and the music making way for full-screen advertisements.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "Automation/Autoplayer.h"
#include "Automation/HeadlessGame.h"
#include "Automation/StateDump.h"
#include "Brewing/Cauldron.h"
#include "Engine/Sdk/DesktopHaptics.h"
#include "Engine/Sdk/TestAdNetwork.h"
#include "Engine/UI/Button.h"
#include "GameUtils/AdsManager.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/SoundManager.h"
#include "Player/Player.h"

namespace Kappora {
namespace {

using Engine::HapticPattern;

// Checks which effects, vibrations and music a played level produces, with the switches on and
// off, and that music yields to full-screen advertisements. The fixture installs its own haptics
// recorder as the current one, and PlayLevel collects in heard the id of each listed effect found
// playing. GoogleTest builds a new fixture for each test, so both records start empty. Tests
// create the game themselves and step it before using the sound manager's music source.
class GameSounds : public ::testing::Test {
protected:
    GameSounds() { Engine::Haptics::Current(&haptics); }
    // A destructor's body runs before the members are destroyed, so the global pointer is cleared
    // while haptics still exists.
    ~GameSounds() override { Engine::Haptics::Current(nullptr); }

    GameUtils::SoundManager& sound() { return *KPBehaviour::KPMANAGER->soundManager(); }
    bool Felt(HapticPattern pattern) const {
        return std::find(haptics.played().begin(), haptics.played().end(), pattern) != haptics.played().end();
    }
    // Plays one level, noting every effect heard on the way (positioned ones go with their node).
    void PlayLevel(HeadlessGame& game) {
        auto& player = game.runtime().Service<Autoplayer>();
        player.Start(1);
        game.StepUntil(
            [&] {
                // Sources are polled while the level runs because an effect may be over, or its
                // source gone, by the end; the set keeps an id once it has been seen playing.
                for (const char* id : {"Button", "Drop", "Stir", "PotionPop", "Star", "Tick", "Coins", "Happy", "Goose"})
                    if (auto source = sound().EffectSource(id); source && source->isPlaying()) heard.insert(id);
                return player.finished();
            },
            60 * 90);
        EXPECT_TRUE(player.finished()) << StateDump::Capture().dump(2);
    }

    std::set<std::string> heard;
    Engine::DesktopHaptics haptics;
};

TEST_F(GameSounds, ALevelSoundsAndFeelsLikeAGame) {
    HeadlessGame game;
    game.StepUntil([] { return false; }, 1);
    ASSERT_TRUE(sound().musicSource());
    EXPECT_TRUE(sound().musicSource()->isPlaying()) << "music from the first frame";

    PlayLevel(game);
    for (const char* id : {"Button", "Drop", "Stir", "PotionPop", "Tick", "Coins"}) EXPECT_TRUE(heard.contains(id)) << id;
    EXPECT_TRUE(heard.contains("Happy") || heard.contains("Goose")) << "the customer reacts aloud";
    EXPECT_FALSE(sound().EffectSource("Stir")->isPlaying()) << "the loop stops with the mix";
    EXPECT_TRUE(Felt(HapticPattern::LightImpact)) << "each drop";
    // Stars are not required to sound in this run, so the medium impact is demanded only if one
    // was heard.
    if (heard.contains("Star")) EXPECT_TRUE(Felt(HapticPattern::MediumImpact)) << "each star";
    EXPECT_TRUE(sound().musicSource()->isPlaying());
}

TEST_F(GameSounds, WithTheSwitchesOffALevelIsSilentAndStill) {
    HeadlessGame game;
    game.StepUntil([] { return false; }, 1);
    auto& data = *KPBehaviour::KPMANAGER->dataManager();
    // These calls flip the settings rather than set them, so the test depends on all three being
    // on at the start.
    data.ToggleSoundEffect();
    data.ToggleVibration();
    data.ToggleSoundMusic();
    sound().CheckStartStopMusic();  // what the settings panel's music switch does

    PlayLevel(game);
    EXPECT_TRUE(heard.empty());
    // With effects off a source must not exist at all, which is stricter than not playing.
    for (const char* id : {"Button", "Drop", "Stir", "PotionPop", "Star", "Tick", "Coins", "Happy", "Goose"})
        EXPECT_FALSE(sound().EffectSource(id)) << id;
    EXPECT_TRUE(haptics.played().empty());
    EXPECT_FALSE(sound().musicSource()->isPlaying());
}

TEST_F(GameSounds, TheMusicPausesWhileAFullScreenAdvertisementShows) {
    HeadlessGame game;
    game.StepUntil([] { return false; }, 120);  // the test network starts and loads
    auto& ads = *KPBehaviour::KPMANAGER->adsManager();
    auto& network = game.runtime().Service<Engine::TestAdNetwork>();
    ads.ShowInterstitial([] {});  // the first request only unlocks later ones
    for (const bool rewarded : {true, false}) {
        SCOPED_TRACE(rewarded ? "rewarded" : "interstitial");
        ASSERT_TRUE(sound().musicSource()->isPlaying());
        // Both kinds go through the same steps. The second pass also starts by asserting that
        // music plays, so it depends on the first advertisement having been closed properly.
        ASSERT_TRUE(rewarded ? ads.ShowRewarded([](bool) {}) : ads.ShowInterstitial([] {}, -1.0f, true));
        game.StepUntil([&] { return network.closeButton() != nullptr; }, 60 * 10);
        EXPECT_FALSE(sound().musicSource()->isPlaying());
        // StepUntil can also end at its 600-frame cap, so the button is checked before it is used.
        ASSERT_NE(network.closeButton(), nullptr);
        network.closeButton()->Click();
        // Gives the game 60 frames to handle the click and bring the music back.
        game.StepUntil([] { return false; }, 60);
        EXPECT_TRUE(sound().musicSource()->isPlaying()) << "the music comes back after the advertisement";
    }
}

}  // namespace
}  // namespace Kappora
