/*
 * Drives the sound manager through a small set of silent clips and checks what reaches its audio
 * sources: clip lookup, throttling of repeated effects, looping, positioned effects, and music
 * under the game's and the player's switches. The fixture writes the clips and loads the services,
 * then each test makes requests and advances game time with Frames(). Results are read from the
 * sources the manager hands out, looked up by clip name plus key, so a missing source is itself a
 * result.
 */
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Time/Clock.h"
#include "GameUtils/SoundManager.h"
#include "GameUtils/SoundResourcesManager.h"
#include "ServicesFixture.h"

namespace Kappora {
namespace {

using GameUtils::SoundManager;

class SoundTest : public Testing::ServicesFixture {
protected:
    // The files have to exist before Load(), which builds the clip lists from them. The lengths
    // matter later: tests of looping run longer than the 1 s and 2 s clips.
    SoundTest() {
        Write("Sounds/Effects/Pop.wav", Testing::SilentWav(0.5));
        Write("Sounds/Effects/Stir.wav", Testing::SilentWav(1.0));
        Write("Sounds/Musics/Theme.wav", Testing::SilentWav(2.0));
        Load();
    }
    SoundManager& sound() { return *services().soundManager(); }
    // Gives 0 when the id has no source yet, so a count can be taken before the first play. The
    // count belongs to the source and starts again with a new one.
    size_t Plays(const std::string& id) {
        auto source = sound().EffectSource(id);
        return source ? source->playCount() : 0;
    }
};

TEST_F(SoundTest, ClipsAreLoadedByNameFromTheirFolders) {
    auto& clips = *sound().resources();
    ASSERT_EQ(clips.effects.size(), 2u);
    EXPECT_NEAR(clips.effects.at("Stir")->length(), 1.0f, 1e-3);
    ASSERT_EQ(clips.musics.size(), 1u);
    EXPECT_TRUE(clips.musics.contains("Theme"));
    EXPECT_EQ(clips.gameObject().parent(), &sound().gameObject());
}

TEST_F(SoundTest, TheSameEffectIdPlaysOncePerDeltaOfGameTimeAtAnyFrameRate) {
    for (double dt : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
        SCOPED_TRACE(dt);
        // A fresh load per rate restarts game time; otherwise the loop below, which ends at 1 s,
        // would not run for the second rate.
        Load();
        std::vector<float> starts;
        for (int frame = 0; Engine::Time::time() < 1.0f; ++frame) {
            const size_t before = Plays("Pop");
            sound().PlayEffect("Pop", 1.0f, "", 0.1f);
            sound().PlayEffect("Pop", 1.0f, "", 0.1f);  // same frame: throttled
            if (Plays("Pop") > before) starts.push_back(Engine::Time::time());
            EXPECT_LE(Plays("Pop"), before + 1);
            Frames(1, dt);
        }
        ASSERT_GE(starts.size(), 5u);
        for (size_t i = 1; i < starts.size(); ++i) {
            // A repeat may come no sooner than 0.1 s and at most one frame late. At 144 frames a
            // second, 14 frames are 0.097 s, too early, so the 15th plays at 0.104 s. The 1e-4
            // absorbs float rounding.
            EXPECT_GE(starts[i] - starts[i - 1], 0.1f - 1e-4f);
            EXPECT_LT(starts[i] - starts[i - 1], 0.1f + dt + 1e-4f);
        }
    }
}

TEST_F(SoundTest, DifferentKeysAreDifferentIdsWithSourcesOfTheirOwn) {
    sound().PlayEffect("Pop");
    sound().PlayEffect("Pop", 1.0f, "star2");
    // The id is the clip name with the key appended, "Pop" + "star2", and each id counts its own
    // plays.
    EXPECT_EQ(Plays("Pop"), 1u);
    EXPECT_EQ(Plays("Popstar2"), 1u);
    EXPECT_NE(sound().EffectSource("Pop").get(), sound().EffectSource("Popstar2").get());
    EXPECT_EQ(sound().EffectSource("Pop")->gameObject().name(), "AudioSourceEffects-Pop");
}

TEST_F(SoundTest, FrozenGameTimeKeepsAnEffectThrottledUntilTimeMovesAgain) {
    sound().PlayEffect("Stir");  // a one-second one-shot
    Engine::Time::timeScale(0.0f);
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        sound().PlayEffect("Stir");
    }
    EXPECT_EQ(Plays("Stir"), 1u);
    Engine::Time::timeScale(1.0f);
    // Three frames are 0.05 s of game time, enough to end the throttle but far short of the clip's
    // one second, so both plays share one source and overlap.
    Frames(3);
    sound().PlayEffect("Stir");
    EXPECT_EQ(Plays("Stir"), 2u) << "the second play overlaps the first";
}

TEST_F(SoundTest, EitherSwitchOffSilencesEffectsAndMusic) {
    struct Case {
        bool game;
        bool player;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.game);
        Load();
        config->SoundEffect = config->SoundMusic = c.game;
        // The data calls flip the stored switch, so they run only in the case that wants the
        // player's side off.
        if (!c.player) {
            data().ToggleSoundEffect();
            data().ToggleSoundMusic();
        }
        sound().PlayEffect("Pop");
        sound().PlayMusic("Theme");
        EXPECT_FALSE(sound().EffectSource("Pop"));
        EXPECT_FALSE(sound().musicSource());
    }
}

TEST_F(SoundTest, MissingClipsAreLoggedAndPlayNothing) {
    Engine::LogCapture log;
    sound().PlayEffect("Nope");
    sound().PlayMusic("Silence");
    EXPECT_TRUE(log.Contains("[SOUNDMANAGER] EFFECT NOT FOUND Nope"));
    EXPECT_TRUE(log.Contains("[SOUNDMANAGER] MUSIC NOT FOUND Silence"));
    EXPECT_FALSE(sound().EffectSource("Nope"));
    // Unlike a missing effect, missing music still leaves a source behind, only an idle one.
    ASSERT_TRUE(sound().musicSource());
    EXPECT_FALSE(sound().musicSource()->isPlaying());
}

TEST_F(SoundTest, OnlyLoopingEffectsPauseAndResume) {
    sound().PlayEffect("Stir", 0.8f, 1.2f, true);
    auto stir = sound().EffectSource("Stir");
    ASSERT_TRUE(stir);
    EXPECT_TRUE(stir->loop());
    EXPECT_FLOAT_EQ(stir->pitch(), 1.2f);
    // 90 frames are 1.5 s, past the end of the one-second clip even before the faster pitch
    // shortens it.
    Frames(90);
    EXPECT_TRUE(stir->isPlaying()) << "a loop outlasts its clip";
    sound().PauseEffect("Stir");
    EXPECT_FALSE(stir->isPlaying());
    sound().UnPauseEffect("Stir");
    EXPECT_TRUE(stir->isPlaying());

    Engine::LogCapture log;
    sound().PlayEffect("Pop");
    // Pop has a source but does not loop, and Never has no source at all; both are refused with
    // the same message, and Pop plays on.
    sound().PauseEffect("Pop");
    sound().UnPauseEffect("Never");
    EXPECT_TRUE(log.Contains("[SOUNDMANAGER] EFFECT NOT FOUND OR NOT LOOPING Pop"));
    EXPECT_TRUE(log.Contains("[SOUNDMANAGER] EFFECT NOT FOUND OR NOT LOOPING Never"));
    EXPECT_TRUE(sound().EffectSource("Pop")->isPlaying());
}

TEST_F(SoundTest, APositionedEffectIsHeardFromItsNodeAndOutlivesIt) {
    Engine::GameObject* cauldron = Engine::GameObject::Create("Cauldron");
    cauldron->transform().localPosition({3, 0, 1});
    sound().PlayEffect("Pop", 1.0f, 1.0f, &cauldron->transform(), 6.0f);
    auto pop = sound().EffectSource("Pop");
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->gameObject().parent(), cauldron);
    EXPECT_EQ(pop->transform().localPosition(), Engine::Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(pop->spatialBlend(), 1.0f);
    EXPECT_FLOAT_EQ(pop->maxDistance(), 6.0f);

    Engine::Destroy(cauldron);  // the level goes, and the source with it
    Frames(2);
    EXPECT_FALSE(pop);
    // The old source died with its parent, so the manager has to make another, whose count starts
    // at 1.
    sound().PlayEffect("Pop");
    ASSERT_TRUE(sound().EffectSource("Pop"));
    EXPECT_EQ(Plays("Pop"), 1u);
}

TEST_F(SoundTest, MusicLoopsPausesAndFollowsThePlayersSwitch) {
    sound().PlayMusic("Theme");
    auto music = sound().musicSource();
    ASSERT_TRUE(music);
    EXPECT_EQ(music->gameObject().name(), "AudioSourceMusics");
    EXPECT_TRUE(music->loop());
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
    Frames(200);
    EXPECT_TRUE(music->isPlaying());

    sound().PauseMusic();  // a full-screen advertisement opens
    EXPECT_FALSE(music->isPlaying());
    sound().UnPauseMusic();
    EXPECT_TRUE(music->isPlaying());

    data().ToggleSoundMusic();
    sound().CheckStartStopMusic();
    EXPECT_FALSE(music->isPlaying());
    sound().PauseMusic();
    sound().UnPauseMusic();
    EXPECT_FALSE(music->isPlaying()) << "music is off: an advertisement closing does not bring it back";
    data().ToggleSoundMusic();
    sound().CheckStartStopMusic();
    EXPECT_TRUE(music->isPlaying());

    sound().StopMusic();
    EXPECT_FALSE(music->clip());
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(SoundTest, MusicAskedForWhileOffStartsWhenThePlayerTurnsItOn) {
    data().ToggleSoundMusic();
    // The request is remembered with its volume although no source is made; 0.3 differs from the
    // default 0.5, so the last check cannot pass by accident.
    sound().PlayMusic("Theme", 0.3f);
    EXPECT_FALSE(sound().musicSource());
    sound().CheckStartStopMusic();
    EXPECT_FALSE(sound().musicSource());
    data().ToggleSoundMusic();
    sound().CheckStartStopMusic();
    ASSERT_TRUE(sound().musicSource());
    EXPECT_TRUE(sound().musicSource()->isPlaying());
    EXPECT_FLOAT_EQ(sound().musicSource()->volume(), 0.3f);
}

}  // namespace
}  // namespace Kappora
