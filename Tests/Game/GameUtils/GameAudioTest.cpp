/*
 * Drives the GameAudio component through its static calls and checks the result at the two ends it
 * feeds: the effect and music sources of SoundManager, and the patterns recorded by a
 * DesktopHaptics instance. The fixture first writes silent wave files. Each test then calls
 * LoadAudio, which adds a GameAudio object to the shared services scene, so clips, volumes, pitch
 * step and haptic names come from scene text as authored data would. The player's effect and
 * vibration switches are reached through data().
 */
#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Sdk/DesktopHaptics.h"
#include "Engine/Time/Clock.h"
#include "Engine/UI/Button.h"
#include "Framework/GameAudio.h"
#include "GameUtils/SoundManager.h"
#include "ServicesFixture.h"

namespace Kappora {
namespace {

using Engine::HapticPattern;
using Sound = GameAudio::Sound_e;

// The haptic name of the star is a parameter so that a test can author an unknown one.
std::string SceneWithAudio(const std::string& starHaptic = "MediumImpact") {
    std::string scene = Testing::kServicesScene;
    // Cuts the scene at its last closing bracket, which must be the one that ends the object list.
    // The appended text adds one more object and ends with the bracket and brace removed here.
    scene.resize(scene.rfind(']'));
    return scene + R"(, {"name": "GameAudio", "components": [{"type": "GameAudio", "fields": {
        "button": {"clip": "Click", "volume": 0.7},
        "star": {"clip": "Chime", "pitchStep": 0.1, "haptic": ")" + starHaptic + R"("},
        "drop": {"clip": "Click", "key": "drop", "haptic": "LightImpact"},
        "stir": {"clip": "Bubbles", "volume": 0.6},
        "music": "Tune", "musicVolume": 0.4, "stirHold": 0.15}}]}]})";
}

class GameAudioTest : public Testing::ServicesFixture {
protected:
    GameAudioTest() {
        // Members are constructed before this body runs, so haptics already exists when its
        // address is registered.
        Engine::Haptics::Current(&haptics);
        Write("Sounds/Effects/Click.wav", Testing::SilentWav(0.1));
        Write("Sounds/Effects/Chime.wav", Testing::SilentWav(0.5));
        Write("Sounds/Effects/Bubbles.wav", Testing::SilentWav(0.4));
        Write("Sounds/Musics/Tune.wav", Testing::SilentWav(1.0));
    }
    // Runs before the members are destroyed, so the registered pointer is cleared while haptics is
    // still alive.
    ~GameAudioTest() override { Engine::Haptics::Current(nullptr); }
    void LoadAudio(const std::string& starHaptic = "MediumImpact") {
        _scene = SceneWithAudio(starHaptic);
        Load(_scene.c_str());
    }
    GameUtils::SoundManager& sound() { return *services().soundManager(); }

    Engine::DesktopHaptics haptics;
    std::string _scene;
};

TEST_F(GameAudioTest, MusicStartsAtCreationAndEveryButtonClicks) {
    LoadAudio();
    ASSERT_TRUE(sound().musicSource());
    EXPECT_TRUE(sound().musicSource()->isPlaying());
    EXPECT_FLOAT_EQ(sound().musicSource()->volume(), 0.4f);

    // The button is created after the scene has loaded and knows nothing of GameAudio, so the
    // click sound must come from a hook common to buttons.
    auto* button = Engine::GameObject::Create("Any")->AddComponent<Engine::Button>();
    bool clicked = false;
    button->onClick.AddListener([&] { clicked = true; });
    button->Click();
    EXPECT_TRUE(clicked);
    ASSERT_TRUE(sound().EffectSource("Click"));
    EXPECT_EQ(sound().EffectSource("Click")->playCount(), 1u);
    EXPECT_FLOAT_EQ(sound().EffectSource("Click")->volume(), 0.7f);
    EXPECT_TRUE(haptics.played().empty()) << "buttons are heard, not felt";
}

TEST_F(GameAudioTest, EachStarRingsHigherOnItsOwnIdAndIsFelt) {
    LoadAudio();
    // The third argument numbers the star. Index 0 plays on the plain id Chime, index 2 on Chime2
    // at pitch 1 + 2 * 0.1 = 1.2.
    for (int i = 0; i < 3; ++i) GameAudio::Play(Sound::Star, nullptr, i);
    EXPECT_FLOAT_EQ(sound().EffectSource("Chime")->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(sound().EffectSource("Chime2")->pitch(), 1.2f);
    EXPECT_EQ(sound().EffectSource("Chime1")->playCount(), 1u);
    EXPECT_EQ(haptics.played().size(), 3u);
    GameAudio::Play(Sound::Drop);
    // The authored key is appended to the clip name, giving the drop a source apart from the
    // button's Click.
    EXPECT_TRUE(sound().EffectSource("Clickdrop"));
    EXPECT_EQ(haptics.played().back(), HapticPattern::LightImpact);
    GameAudio::Play(Sound::Goose);  // no clip authored: silent, no error
}

TEST_F(GameAudioTest, TheStirringLoopSoundsWhileTheSpoonMovesAtAnyFrameRate) {
    for (double dt : {1.0 / 30, 1.0 / 60, 1.0 / 120}) {
        SCOPED_TRACE(dt);
        LoadAudio();
        auto& audio = *GameAudio::Instance();
        // One second of stirring outlasts the 0.4 second clip, so a play count of 1 shows a loop
        // and not repeated starts.
        for (int i = 0; i < static_cast<int>(1.0 / dt); ++i) {
            GameAudio::Stirring();
            Frames(1, dt);
        }
        auto loop = sound().EffectSource("Bubbles");
        ASSERT_TRUE(loop);
        EXPECT_TRUE(loop->isPlaying()) << "one loop across a second of stirring";
        EXPECT_EQ(loop->playCount(), 1u);
        // About 0.1 seconds without a Stirring call is under the stirHold of 0.15.
        Frames(static_cast<int>(0.1 / dt), dt);
        EXPECT_TRUE(loop->isPlaying()) << "a short pause of the finger keeps it";
        // Adds another 0.1 seconds plus one frame, to about 0.2 in all, which passes stirHold at
        // each of the three rates. The extra frame makes up for the cast rounding down.
        Frames(static_cast<int>(0.1 / dt) + 1, dt);
        EXPECT_FALSE(loop->isPlaying());
        EXPECT_FALSE(audio.stirringHeard());
        GameAudio::Stirring();
        EXPECT_TRUE(loop->isPlaying()) << "moving again resumes the same loop";
        GameAudio::StopStirring();
        EXPECT_FALSE(loop->isPlaying());
    }
}

TEST_F(GameAudioTest, ThePlayersSwitchesDecideWhatIsHeardAndFelt) {
    LoadAudio();
    // Both switches start on, so one toggle turns each off.
    data().ToggleSoundEffect();
    data().ToggleVibration();
    GameAudio::Play(Sound::Star);
    GameAudio::Stirring();
    EXPECT_FALSE(sound().EffectSource("Chime"));
    EXPECT_FALSE(sound().EffectSource("Bubbles"));
    EXPECT_TRUE(haptics.played().empty());

    // Effects go on just long enough to create the loop and pause it; the last Stirring call then
    // finds an existing source with effects off.
    data().ToggleSoundEffect();
    GameAudio::Stirring();
    GameAudio::StopStirring();
    data().ToggleSoundEffect();
    GameAudio::Stirring();
    EXPECT_FALSE(sound().EffectSource("Bubbles")->isPlaying()) << "a paused loop stays paused once effects are off";
}

TEST_F(GameAudioTest, AnUnknownHapticNameIsReportedAndFeltAsNothing) {
    // Capturing starts before the load because the name is checked then, not at the first Play.
    Engine::LogCapture log;
    LoadAudio("Buzz");
    EXPECT_TRUE(log.Contains("GameAudio.star: unknown haptic pattern \"Buzz\""));
    GameAudio::Play(Sound::Star);
    EXPECT_TRUE(sound().EffectSource("Chime"));
    EXPECT_TRUE(haptics.played().empty());
}

}  // namespace
}  // namespace Kappora
