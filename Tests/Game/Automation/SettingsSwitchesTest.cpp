// The settings panel and the rate popup pressed with the pointer in the real main scene. They
// keep presses from the game behind them, and the panel's switches change what the game plays: a level after the switches go off is silent and still, and after they go back on it
// sounds and vibrates again. What is heard is read from the scene's playing audio sources, what
// is felt from the desktop haptics' record.
#include <gtest/gtest.h>

#include <algorithm>

#include "Automation/Autoplayer.h"
#include "Automation/HeadlessGame.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Input/PointerInput.h"
#include "Brewing/MenuShop.h"
#include "Engine/Sdk/DesktopHaptics.h"
#include "Engine/Sdk/DesktopRatePopup.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/RectTransform.h"
#include "Framework/Game.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/RateManager.h"
#include "GameUtils/SettingManager.h"
#include "GameUtils/SoundManager.h"
#include "Menus/MenuGame.h"
#include "Menus/MenuHome.h"

namespace Kappora {
namespace {

using Engine::HapticPattern;

class SettingsSwitches : public ::testing::Test {
protected:
    SettingsSwitches() { Engine::Haptics::Current(&haptics); }
    ~SettingsSwitches() override { Engine::Haptics::Current(nullptr); }

    GameUtils::KPManager& services() { return *KPBehaviour::KPMANAGER; }
    GameUtils::SettingManager& panel() { return *services().settingManager(); }
    Engine::AudioSource& music() { return *services().soundManager()->musicSource(); }

    // A press and release on the button's centre, then the frames that deliver it.
    void Tap(const Engine::Button& button) {
        ASSERT_TRUE(button.gameObject().activeInHierarchy()) << button.gameObject().name() << " is not shown";
        Tap(button.gameObject().GetComponent<Engine::RectTransform>()->screenRect().center());
    }
    void Tap(Engine::Vector2 at) {
        auto& pointer = game.runtime().Service<Engine::PointerInput>();
        pointer.Inject({Engine::PointerEvent::Kind::Down, at, 0});
        pointer.Inject({Engine::PointerEvent::Kind::Up, at, 0});
        game.StepUntil([] { return false; }, 2);
    }
    // Opens the panel from whichever screen's gear is shown, taps the given switches, closes it.
    void Switch(std::initializer_list<const Engine::Ref<Engine::Button>*> switches) {
        Game& g = *KPBehaviour::GAME;
        const Engine::Button* gear = g.menuHome->gameObject().activeInHierarchy() ? g.menuHome->bSetting.get() : g.menuGame->bSetting.get();
        ASSERT_NO_FATAL_FAILURE(Tap(*gear));
        ASSERT_TRUE(panel().gameObject().activeSelf()) << "the gear opens the settings panel";
        for (const auto* button : switches) ASSERT_NO_FATAL_FAILURE(Tap(**button));
        ASSERT_NO_FATAL_FAILURE(Tap(*panel().bClose));
        ASSERT_FALSE(panel().gameObject().activeSelf());
    }
    // Whether any sound but the music plays anywhere in the scene.
    bool EffectHeard() {
        for (Engine::Scene* scene : {&game.runtime().activeScene(), &game.runtime().persistentScene()})
            for (auto* root : scene->rootObjects())
                for (auto* source : root->GetComponentsInChildren<Engine::AudioSource>())
                    if (source != &music() && source->isPlaying()) return true;
        return false;
    }
    // Lets the built-in player play a level until enough() or its end, noting whether an effect
    // was heard and what was felt on the way.
    template <class Enough>
    void Play(Enough enough) {
        heard = false;
        haptics.Clear();
        auto& player = game.runtime().Service<Autoplayer>();
        player.Start(1);
        game.StepUntil(
            [&] {
                heard = heard || EffectHeard();
                return player.finished() || enough();
            },
            60 * 120);
        EXPECT_TRUE(player.failure().empty()) << player.failure();
    }
    bool Felt(HapticPattern pattern) const {
        return std::find(haptics.played().begin(), haptics.played().end(), pattern) != haptics.played().end();
    }

    Engine::DesktopHaptics haptics;
    HeadlessGame game;
    bool heard = false;
};

TEST_F(SettingsSwitches, OffTheGameIsSilentAndStillAndOnItSoundsAndVibratesAgain) {
    game.StepUntil([] { return false; }, 2);
    ASSERT_TRUE(music().isPlaying());

    ASSERT_NO_FATAL_FAILURE(Switch({&panel().bSoundMusic, &panel().bSoundEffect, &panel().bVibration}));
    auto& data = *services().dataManager();
    EXPECT_FALSE(data.GetSoundMusic() || data.GetSoundEffect() || data.GetVibration());
    EXPECT_FALSE(music().isPlaying()) << "music off pauses the track at once";
    EXPECT_TRUE(haptics.played().empty()) << "turning vibration off is not felt";
    ASSERT_NO_FATAL_FAILURE(Play([] { return false; }));  // the whole level
    ASSERT_TRUE(game.runtime().Service<Autoplayer>().finished());
    EXPECT_FALSE(heard) << "an effect played with effects off";
    EXPECT_TRUE(haptics.played().empty()) << "a vibration with vibration off";
    EXPECT_FALSE(music().isPlaying());

    haptics.Clear();
    ASSERT_NO_FATAL_FAILURE(Switch({&panel().bSoundMusic, &panel().bSoundEffect, &panel().bVibration}));
    EXPECT_TRUE(music().isPlaying()) << "music on resumes the track";
    EXPECT_EQ(haptics.played(), std::vector{HapticPattern::LightImpact}) << "turning vibration on confirms with a light tap";
    ASSERT_NO_FATAL_FAILURE(Play([&] { return heard && !haptics.played().empty(); }));
    EXPECT_TRUE(heard) << "no effect heard with effects on";
    EXPECT_FALSE(haptics.played().empty()) << "nothing felt with vibration on";
}

// The settings panel and the rate popup each take the presses on the game behind them.
TEST_F(SettingsSwitches, ThePanelAndTheRatePopupKeepPressesFromTheGameBehind) {
    game.StepUntil([] { return false; }, 2);
    Game& g = *KPBehaviour::GAME;
    ASSERT_TRUE(g.menuGame->gameObject().activeInHierarchy());
    const auto centre = [](const Engine::Button& b) { return b.gameObject().GetComponent<Engine::RectTransform>()->screenRect().center(); };
    const Engine::Vector2 shop = centre(*g.menuGame->bShop), gear = centre(*g.menuGame->bSetting);

    ASSERT_NO_FATAL_FAILURE(Tap(gear));
    ASSERT_TRUE(panel().gameObject().activeSelf());
    ASSERT_NO_FATAL_FAILURE(Tap(shop));
    EXPECT_FALSE(g.menuShop->gameObject().activeInHierarchy()) << "the shop opened through the settings panel";
    ASSERT_NO_FATAL_FAILURE(Tap(*panel().bClose));

    services().rateManager()->Show(true);
    auto& popup = game.runtime().Service<Engine::DesktopRatePopup>();
    ASSERT_TRUE(services().rateManager()->IsShow());
    ASSERT_NO_FATAL_FAILURE(Tap(gear));
    EXPECT_FALSE(panel().gameObject().activeSelf()) << "the gear worked through the rate popup";
    ASSERT_NO_FATAL_FAILURE(Tap(*popup.star(2)));
    EXPECT_EQ(popup.rating(), 3) << "the popup's own stars take presses";
    ASSERT_NO_FATAL_FAILURE(Tap(*popup.laterButton()));
    EXPECT_FALSE(services().rateManager()->IsShow());
    ASSERT_NO_FATAL_FAILURE(Tap(gear));
    EXPECT_TRUE(panel().gameObject().activeSelf()) << "with the popup gone the gear works again";
    ASSERT_NO_FATAL_FAILURE(Tap(*panel().bClose));
    ASSERT_NO_FATAL_FAILURE(Tap(shop));
    EXPECT_TRUE(g.menuShop->gameObject().activeInHierarchy()) << "and so does the shop button";
}

}  // namespace
}  // namespace Kappora
